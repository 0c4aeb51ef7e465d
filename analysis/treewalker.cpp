/*
 * Walks the split tree depth first on an explicit stack of places, writing the Newick text and
 * showing each split in the front end as it goes. The walk halts whenever it reaches a step that
 * has not been trained, hands that step to the schedule, and then resumes from the same place.
 * Each place records the stage its step has reached, so a resumed walk neither enters a step twice
 * nor writes anything twice.
 */
#include "analysis/treewalker.h"

#include <ostream>

#include "analysis/analysisfrontend.h"
#include "analysis/check.h"
#include "analysis/newicklabel.h"
#include "analysis/seqvector.h"
#include "analysis/splittree.h"
#include "analysis/treeschedule.h"

TreeWalker::TreeWalker(const Output& output, const std::vector<SeqVector*>& taxa, int call_limit)
    : output_(output), taxa_(taxa), call_limit_(call_limit) {}

void TreeWalker::walk(SplitTree* tree, TreeSchedule* schedule) {
    // The walk starts at step 0 with the root node and depth. `waiting_for` stays -1 until some
    // step is found untrained.
    places_ = {{0, Stage::enter, output_.root, output_.root_depth, nullptr}};
    int waiting_for = -1;
    while (advance(*tree, &waiting_for)) {
        schedule->train_for(tree, waiting_for);
        // Cancelled: the step stays untrained.
        if (!tree->step(waiting_for).trained) return;
    }
}

bool TreeWalker::advance(const SplitTree& tree, int* waiting_for) {
    AnalysisFrontEnd* const gui = output_.gui;
    while (!places_.empty()) {
        // This is a copy, not a reference, because the pushes below may reallocate `places_`.
        const Place place = places_.back();
        const SplitStep& step = tree.step(place.step);
        const int n = step.size();
        if (place.stage == Stage::first_side_done) {
            write(',');
            places_.back().stage = Stage::second_side_done;
            places_.push_back({step.children[1], Stage::enter,
                               place.children ? place.children[1] : nullptr, place.depth + 1,
                               nullptr});
            continue;
        }
        if (place.stage == Stage::second_side_done) {
            write(')');
            places_.pop_back();
            continue;
        }
        if (place.stage == Stage::enter) {
            // Once the limit is reached the recursion only unwinds: nothing
            // more is shown or written.
            if (!enter_call(step.group.data(), n)) {
                places_.clear();
                return false;
            }
            if (!step.splits()) {
                write_leaves(step.group.data(), n);
                if (gui && n == 2)
                    gui->add_leaves(place.node, step.group[0]->name, step.group[1]->name);
                if (gui && n == 1) gui->make_leaf(place.node, step.group[0]);
                places_.pop_back();
                continue;
            }
            // The stage is set before the walk can stop to wait for training, so that the resumed
            // walk skips `enter_call` and the step is counted once.
            places_.back().stage = Stage::entered;
        }
        if (!step.trained) {
            *waiting_for = place.step;
            return true;
        }
        const StepOutcome& outcome = step.outcome;
        std::ostream& console = *output_.console;
        // These messages are printed only after the step has been trained, so they appear in walk
        // order.
        for (int i = 0; i < outcome.zero_partitions; ++i) {
            console << "Error: Zero partition" << std::endl;
        }
        if (outcome.farthest_pair) {
            console << "Warning: no split found for " << n
                    << " taxa; splitting by the farthest pair" << std::endl;
        }
        write('(');
        // Without a front end `children` stays null, and so every child place gets a null node.
        TreeNode** children = nullptr;
        if (gui) gui->split(place.node, &children, kNeurons, place.depth);
        places_.back().stage = Stage::first_side_done;
        places_.back().children = children;
        places_.push_back({step.children[0], Stage::enter, children ? children[0] : nullptr,
                           place.depth + 1, nullptr});
    }
    return false;
}

long long TreeWalker::most_taxa(int call_limit) {
    // The walk enters at most call_limit + 1 steps.
    const long long steps = static_cast<long long>(call_limit) + 1;
    // This rounds `call_limit + 1` up to an even number: a limit of 3 gives 4 steps and 4, while a
    // limit of 4 gives 5 steps and 6.
    return 2 * ((steps + 1) / 2);
}

bool TreeWalker::enter_call(SeqVector* const* group, int n) {
    *output_.console << "Num_seqs: " << n << std::endl;
    for (int i = 0; i < n; ++i) tavrel_assert(taxa_[group[i]->id] == group[i]);
    // Because of the post-increment, `calls_` values 0 through `call_limit_` pass, so `call_limit_
    // + 1` entries succeed. `Num_seqs` is printed even for the entry that fails.
    if (calls_++ > call_limit_) {
        call_limit_reached_ = true;
        return false;
    }
    return true;
}

void TreeWalker::write_leaves(SeqVector* const* group, int n) {
    if (n == 1) write_label(group[0]);
    // A group of any size other than 1 or 2 writes nothing here.
    if (n != 2) return;
    write('(');
    write_label(group[0]);
    write(',');
    write_label(group[1]);
    write(')');
}

void TreeWalker::write(char c) {
    if (output_.writes_text) newick_ += c;
}

void TreeWalker::write_label(const SeqVector* taxon) {
    if (output_.writes_text) newick_ += newick_label(taxon->name);
}
