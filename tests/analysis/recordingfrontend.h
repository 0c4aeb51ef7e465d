#pragma once

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysisfrontend.h"
#include "analysis/charstring.h"
#include "analysis/seqvector.h"

// A front end that records what the analysis shows: the tree calls in
// `log`, the RMS errors for the chart in `errors`, every call in order in `calls`, and
// the threads that made them.
class RecordingFrontEnd : public AnalysisFrontEnd {
public:
    TreeNode* tree_root() override;
    void add_leaves(TreeNode* n, const CharString& a, const CharString& b) override;
    void make_leaf(TreeNode* n, SeqVector* taxon) override;
    void split(TreeNode* n, TreeNode*** children, int count, int depth) override;
    void add_rms_error(double error) override;

    std::vector<std::string> log;
    std::vector<double> errors;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;

private:
    void note(const std::string& call);
    // Fake nodes: distinct addresses that are never dereferenced.
    TreeNode* node(int i);
    std::string id(TreeNode* n) const;
    char storage_[256] = {};
    int next_ = 1;
    std::vector<std::vector<TreeNode*>> arrays_;
};
