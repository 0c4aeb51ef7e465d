#include "glow/widgets/GlowDismissPushButtonWidget.h"

namespace glow {

GlowDismissPushButtonWidget::GlowDismissPushButtonWidget(GlowWidget* parentWidget,
                                                         const GlowPushButtonParams& params,
                                                         GlowComponent* toDismiss) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
    toDismiss_ = toDismiss;
}

GlowDismissPushButtonWidget::~GlowDismissPushButtonWidget() = default;

void GlowDismissPushButtonWidget::OnHit(int mouseButton, int modifiers) {
    // The message first, then the close. A receiver that deleted the button
    // (or the target holding it) leaves nothing here to be touched.
    if (!ApplyBehaviorAndSend(mouseButton, modifiers)) return;
    if (toDismiss_ != nullptr) toDismiss_->Close();
}

}  // namespace glow
