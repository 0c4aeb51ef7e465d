/*
 * Ties each view transform to a transform data object that several views may share. Init connects
 * to the data given in the params, or to a new non-persistent one. Disconnect removes the view
 * from the data's client list and deletes non-persistent data once that list is empty, so the last
 * view to leave owns the cleanup. Painting brackets the children with a push and a pop of the
 * model-view matrix, and starts a paused spin again.
 */
#include "glow/view/GlowViewTransform.h"

#include <GL/gl.h>

#include <algorithm>

#include "glow/view/GlowTransformData.h"

namespace glow {

GlowViewTransformParams GlowViewTransformParams::defaults(true);

GlowViewTransform::GlowViewTransform() : data_(nullptr) {}

GlowViewTransform::~GlowViewTransform() {
    Disconnect();
    data_ = nullptr;
}

void GlowViewTransform::Init(GlowComponent* parent, const GlowViewTransformParams& params) {
    GlowComponent::Init(parent);
    GlowTransformData* d = params.data;
    if (d == nullptr)
        d = new GlowTransformData(params.translation, params.rotation, params.scale, false);
    ConnectTo(d);
}

// Leaves any earlier data as it is: callers disconnect first, or the old data is being deleted and
// has already cleared its own client list.
void GlowViewTransform::ConnectTo(GlowTransformData* d) {
    data_ = d;
    d->clients_.push_back(this);
}

void GlowViewTransform::Disconnect() {
    if (data_ == nullptr) return;
    std::vector<GlowViewTransform*>& clients = data_->clients_;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    if (!data_->persistent_ && clients.empty()) delete data_;
}

void GlowViewTransform::ShareTransformData(GlowTransformData* d) {
    // Without the d == data_ check, a sole client of non-persistent data would delete it in
    // Disconnect and then connect to freed memory.
    if (d == nullptr || d == data_) return;
    Disconnect();
    ConnectTo(d);
}

void GlowViewTransform::ShareTransformData(GlowViewTransform* other) {
    if (other != nullptr) ShareTransformData(other->data_);
}

void GlowViewTransform::UnshareTransformData() {
    if (data_ == nullptr) return;
    // The copy is made before Disconnect because Disconnect may delete data_.
    GlowTransformData* copy =
        new GlowTransformData(data_->translation_, data_->rotation_, data_->scale_, false);
    Disconnect();
    ConnectTo(copy);
}

void GlowViewTransform::ApplyToGL() {
    if (data_ != nullptr) data_->ApplyToGL();
}

bool GlowViewTransform::OnBeginPaint() {
    // Painted, so in sight: a spin paused while no view was shown goes on.
    if (data_ != nullptr) data_->ResumeSpin_();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ApplyToGL();
    return true;
}

void GlowViewTransform::OnEndPaint() {
    // Whatever matrix mode the children left behind, the push was on the model-view stack.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace glow
