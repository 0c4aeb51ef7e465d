/*
 * Records each front-end call as text, giving tree nodes fake addresses inside a 256-byte buffer
 * so that a node is named by its byte offset there. tree_root is offset 0, and split hands out the
 * following offsets from next_, which starts at 1. Each children array stays alive in arrays_, so
 * the pointer handed back to the caller stays valid for the recorder's lifetime.
 */
#include "recordingfrontend.h"

TreeNode* RecordingFrontEnd::node(int i) {
    return reinterpret_cast<TreeNode*>(&storage_[i]);
}

std::string RecordingFrontEnd::id(TreeNode* n) const {
    // The offset from storage_'s start, so node(3) reads "3" and the root reads "0".
    return std::to_string(reinterpret_cast<const char*>(n) - storage_);
}

void RecordingFrontEnd::note(const std::string& call) {
    calls.push_back(call);
    threads.insert(std::this_thread::get_id());
}

TreeNode* RecordingFrontEnd::tree_root() {
    return node(0);
}

void RecordingFrontEnd::add_leaves(TreeNode* n, const CharString& a, const CharString& b) {
    log.push_back("leaves " + id(n) + " " + a.c_str() + " " + b.c_str());
    note(log.back());
}

void RecordingFrontEnd::make_leaf(TreeNode* n, SeqVector* taxon) {
    log.push_back("leaf " + id(n) + " " + taxon->name.c_str());
    note(log.back());
}

void RecordingFrontEnd::split(TreeNode* n, TreeNode*** children, int count, int depth) {
    log.push_back("split " + id(n) + " " + std::to_string(count) + " " + std::to_string(depth));
    note(log.back());
    arrays_.emplace_back(count);
    for (int i = 0; i < count; ++i) arrays_.back()[i] = node(next_++);
    *children = arrays_.back().data();
}

void RecordingFrontEnd::add_rms_error(double error) {
    errors.push_back(error);
    // Errors go to errors and calls but never to log, which keeps log to the tree calls only.
    note("error " + std::to_string(error));
}
