#ifndef GLOW_WIDGETS_GLOWDISMISSPUSHBUTTONWIDGET_H
#define GLOW_WIDGETS_GLOWDISMISSPUSHBUTTONWIDGET_H

#include "glow/widgets/GlowPushButtonWidget.h"

namespace glow {

// A push button that, after its hit, closes a component (at the end of the
// event): the message first, then the close. A receiver may delete the
// button, or the target when that holds the button; a deleted button closes
// nothing. The target must outlive the button or hold it.
class GlowDismissPushButtonWidget : public GlowPushButtonWidget {
public:
    GlowDismissPushButtonWidget(GlowWidget* parentWidget, const GlowPushButtonParams& params,
                                GlowComponent* toDismiss);
    ~GlowDismissPushButtonWidget() override;

    GlowComponent* ToDismiss() const { return toDismiss_; }

protected:
    void OnHit(int mouseButton, int modifiers) override;

private:
    GlowComponent* toDismiss_ = nullptr;
};

}  // namespace glow

#endif
