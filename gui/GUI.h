#ifndef GUI_GUI_H
#define GUI_GUI_H

#include <string>

#include "analysis/analysisfrontend.h"
#include "analysis/analysisstatus.h"
#include "analysis/distancemodels.h"
#include "analysis/tuningsettings.h"
#include "glow/core/TReceiver.h"
#include "gui/AnalysisThread.h"

namespace glow {
class GlowCheckBoxWidget;
class GlowPushButtonWidget;
class GlowQuickPaletteSubwindow;
class GlowQuickRadioGroupWidget;
class GlowRadioButtonWidget;
class GlowTextFieldWidget;
class GlowWindow;
struct GlowPushButtonMessage;
}  // namespace glow
class AnalysisModule;
class ConvergenceSubWindow;
class TreeSubWindow;

// The front end of the window mode: the main window with the settings
// palette, the tree view and the RMS error chart; "Open Input File" checks
// and keeps the input path, "Run Analysis" starts one run at a time on a
// thread of its own, "Quit" leaves the main loop. The analysis reaches back
// through AnalysisFrontEnd to grow the tree and feed the chart. The front
// end owns its main window, which owns its subwindows and their widgets (a
// component deletes its children with it): the pointers to them here only
// read them. A message window is the toolkit's, deleted when it closes.
class GUI : public glow::TReceiver<const glow::GlowPushButtonMessage&>, public AnalysisFrontEnd {
public:
    // The main window's layout: the settings column on the left, the tree
    // view beside it, the RMS error chart (ConvergenceSubWindow's size)
    // under the tree view. The column has little room left
    // (docs/architecture.md).
    static constexpr int kWindowWidth = 800;
    static constexpr int kWindowHeight = 600;
    static constexpr int kPaletteWidth = 200;
    static constexpr int kTreeHeight = 450;

    // Links itself to `analysis` (its gui back-pointer) and builds the
    // window. The toolkit must be initialised.
    explicit GUI(AnalysisModule* analysis);
    // Deletes the main window with everything in it, unbinds from the
    // buttons and waits for a run under way; a run still under way draws
    // into the window, which then stays.
    ~GUI() override;
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    // The toolkit's main loop until "Quit" or the window's close button;
    // gives how the window ends: success (exit code 0), or the failure of a
    // run of an MPI group that the other processes may still wait for, which
    // ends the loop at once and must end the group. A run that has ended by
    // then is finished (its line printed); one of an MPI group is cancelled
    // and waited for, since the other processes take part in it and stop
    // with it, unless it will make no further call with them
    // (AnalysisModule::leave_group_run): then it is left under way, and the
    // process must end at once. GLUT has closed every window on return: call
    // nothing of the toolkit after. What the toolkit's loop throws
    // (Glow::MainLoop) is thrown on, once a run that has ended by then is
    // finished.
    AnalysisStatus Run();

    // Replaces the analysis object without linking it back; null is
    // answered with "??".
    void SetAnalysisModule(AnalysisModule* module) { analysis = module; }
    // The text of the input path field, valid until the field changes.
    const char* GetInputPath() const;

    // The three push buttons, on the main-loop thread.
    void OnMessage(const glow::GlowPushButtonMessage& message) override;

    // The radio button of a model.
    glow::GlowRadioButtonWidget* ModelButton(DistanceModel model) const;

    // The analysis thread's calls.
    TreeNode* tree_root() override;
    void add_leaves(TreeNode* node, const CharString& first, const CharString& second) override;
    void make_leaf(TreeNode* node, SeqVector* taxon) override;
    void split(TreeNode* node, TreeNode*** children, int count, int depth) override;
    void add_rms_error(double error) override;

    TreeSubWindow* treeSubWindow;
    ConvergenceSubWindow* convergenceSubWindow;
    AnalysisModule* analysis;
    glow::GlowTextFieldWidget* inputPathField;
    glow::GlowTextFieldWidget* conscienceRateField;
    glow::GlowTextFieldWidget* kohonenRateField;
    glow::GlowTextFieldWidget* epochsField;
    glow::GlowTextFieldWidget* convergenceThresholdField;
    // Read by nothing, like the two check boxes.
    glow::GlowTextFieldWidget* ratioField;
    glow::GlowCheckBoxWidget* forceBifurcationCheckBox;
    glow::GlowCheckBoxWidget* observeRatioCheckBox;
    // One radio button per distance model, in the models' order (see
    // ModelButton).
    glow::GlowQuickRadioGroupWidget* distanceMetricGroup;
    glow::GlowWindow* mainWindow;
    glow::GlowPushButtonWidget* runButton;
    glow::GlowPushButtonWidget* quitButton;
    glow::GlowPushButtonWidget* openButton;
    glow::GlowQuickPaletteSubwindow* palette;
    // The run under way, if any.
    AnalysisThread analysisThread;

private:
    void BuildPalette();
    void BuildViews();

    void OpenInputFile();
    void RunAnalysis();
    void Quit();
    // The model and the numbers of the palette, read into the analysis
    // object and checked as batch mode reads and checks its options.
    AnalysisStatus ApplySettings();
    // The name of the model whose radio button is on.
    const char* CurrentModelName() const;
    // The reason a run cannot start now, or success.
    AnalysisStatus CheckRunAllowed() const;
    // On the main-loop thread, after the run's thread has been joined.
    void OnRunFinished(const AnalysisStatus& status);

    // A modal message window with one "OK" button, below the message that
    // is up, if any; once the window is gone (after "Quit"), the text goes
    // to standard output instead.
    void ShowMessage(const char* title, const std::string& text) const;

    // The text field of each tuning setting, in the table's order; null for
    // the distance model, which has its radio buttons, one per model in the
    // models' order.
    glow::GlowTextFieldWidget* settingFields_[kTuningSettingCount] = {};
    glow::GlowRadioButtonWidget* modelButtons_[kDistanceModelCount] = {};

    // An MPI group serves one run: it has started.
    bool groupRunStarted_ = false;
    // "Quit" has left the main loop: GLUT has closed the windows.
    bool windowClosed_ = false;
    // How the window ends (see Run).
    AnalysisStatus ending_;
    // What the run under way says when its line is in the tree file.
    std::string treeAppendedLine_;
};

#endif
