#pragma once

class CharString;
class SeqVector;
class TreeNode;

// What the analysis shows while it runs, when a window is attached: the
// growing tree and the RMS error chart. Called on the analysis thread.
class AnalysisFrontEnd {
public:
    virtual ~AnalysisFrontEnd() = default;

    virtual TreeNode* tree_root() = 0;
    virtual void add_leaves(TreeNode* node, const CharString& first, const CharString& second) = 0;
    virtual void make_leaf(TreeNode* node, SeqVector* taxon) = 0;
    // Gives `node` `count` children and hands them back in a new array.
    virtual void split(TreeNode* node, TreeNode*** children, int count, int depth) = 0;
    // The RMS error of one classified input against its winner, as
    // measured: rates that throw the neurons far make it huge, infinite or
    // not a number.
    virtual void add_rms_error(double error) = 0;
};
