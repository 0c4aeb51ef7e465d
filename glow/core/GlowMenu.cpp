/*
 * Keeps each menu's item list as the record of its contents and mirrors it into a GLUT menu, where
 * GLUT position i + 1 holds item i. Every mutator edits items_ first, then writes GLUT through
 * Rewrite_ or WriteNowOrDefer_. These write at once only when the menu and all its submenus have
 * GLUT ids and no menu is open; otherwise Glow is asked for a later full rewrite through
 * RewriteAll_. Creating and destroying the GLUT menu is queued through Glow in the same way while
 * menu changes are deferred. A static set of live menus lets a dying menu drop itself from every
 * parent menu, and the destructor also clears it from window button slots.
 */
#include "glow/core/GlowMenu.h"

#include <GL/freeglut.h>

#include <set>

#include "glow/core/Glow.h"
#include "glow/core/GlowSubwindow.h"
#include "glow/core/Glow_Context.h"
#include "glow/core/Glow_Text.h"

namespace glow {

namespace {

// Every live menu, also those whose GLUT menu is not created yet: a menu
// going away is dropped from all of them.
std::set<GlowMenu*>& LiveMenus() {
    // Built on the first call, so a menu constructed during static initialization still finds the
    // set.
    static std::set<GlowMenu*> menus;
    return menus;
}

}  // namespace

GlowMenu::GlowMenu() {
    // Inserted before any GLUT menu exists, so a menu whose creation is deferred, with id 0, is
    // still reached by other menus' destructors.
    LiveMenus().insert(this);
    if (Glow::MenuChangesDeferred_()) {
        // freeglut ends the process on a menu created while one is open.
        Glow::DeferMenuCreation_(this);
    } else {
        CreateGlutMenu_();
    }
}

GlowMenu::~GlowMenu() {
    LiveMenus().erase(this);
    // Erased first so the loop never visits this menu; each other menu drops its items that point
    // here, leaving no dangling submenu pointer.
    for (GlowMenu* other : LiveMenus()) other->RemoveSubmenuItems_(this);
    for (auto& entry : Glow::Windows()) {
        GlowSubwindow* w = entry.second;
        bool changed = false;
        for (GlowMenu*& m : w->buttonMenus_) {
            if (m == this) {
                m = nullptr;
                changed = true;
            }
        }
        // The cleared slot makes SyncButtonMenus_ want id 0 while attachedMenuIds_ still holds
        // this menu's id, so it detaches. This must happen before DestroyGlutMenu_, which zeroes
        // those ids.
        if (changed) {
            Glow_WindowContext context(w->windowId_);
            w->SyncButtonMenus_(w->MaskInForce_());
        }
    }
    // Saved because ForgetGlutMenu_ zeroes menuId_. An id of 0 means GLUT never made the menu, so
    // there is nothing to destroy.
    const int id = menuId_;
    ForgetGlutMenu_();
    if (id != 0) {
        if (Glow::MenuChangesDeferred_()) {
            Glow::DeferMenuDestruction_(id);
        } else {
            DestroyGlutMenu_(id);
        }
    }
}

void GlowMenu::ForgetGlutMenu_() {
    Glow::ForgetDeferredMenu_(this);
    // Pending deferred work is dropped even for a menu that GLUT never created.
    if (menuId_ == 0) return;
    Glow::UnregisterMenu(menuId_);
    menuId_ = 0;
}

void GlowMenu::CreateGlutMenu_() {
    menuId_ = glutCreateMenu(Glow::OnGlutMenu);
    Glow::RegisterMenu(this, menuId_);
    // Items added while creation was deferred are written here in one pass.
    if (!items_.empty()) RewriteAll_();
}

void GlowMenu::DestroyGlutMenu_(int menuId) {
    glutDestroyMenu(menuId);
    for (auto& entry : Glow::Windows()) {
        // Windows then hold no record of the destroyed id, so a later sync will not try to detach
        // it.
        for (int& id : entry.second->attachedMenuIds_)
            if (id == menuId) id = 0;
    }
}

bool GlowMenu::CanWriteGlut_() const {
    if (menuId_ == 0 || Glow::MenuChangesDeferred_()) return false;
    for (const Glow_MenuItem& item : items_)
        if (item.submenu != nullptr && item.submenu->MenuId() == 0) return false;
    return true;
}

bool GlowMenu::WriteNowOrDefer_() {
    if (CanWriteGlut_()) return true;
    // A menu that GLUT does not have yet gets all its items when it is made.
    if (menuId_ != 0) Glow::DeferMenuRewrite_(this);
    return false;
}

std::string GlowMenu::ItemText(int index) const {
    if (!ValidIndex_(index)) return std::string();
    const Glow_MenuItem& item = items_[index];
    // For example, mark "* " and label "Grid" give "* Grid".
    return item.hasMark ? item.mark + item.label : item.label;
}

void GlowMenu::WriteItems_(int first, int last) {
    for (int i = first; i < last; ++i) {
        std::string text = ItemText(i);
        const Glow_MenuItem& item = items_[i];
        // Read again on each pass because appending grows it. For example, if GLUT holds 3 items,
        // writing items 2 to 4 changes GLUT position 3 in place and appends the other two.
        int count = glutGet(GLUT_MENU_NUM_ITEMS);
        if (item.submenu != nullptr) {
            if (i < count) {
                glutChangeToSubMenu(i + 1, text.c_str(), item.submenu->MenuId());
            } else {
                glutAddSubMenu(text.c_str(), item.submenu->MenuId());
            }
        } else {
            if (i < count) {
                glutChangeToMenuEntry(i + 1, text.c_str(), item.code);
            } else {
                glutAddMenuEntry(text.c_str(), item.code);
            }
        }
    }
}

void GlowMenu::Rewrite_(int first, int last) {
    if (!WriteNowOrDefer_()) return;
    Glow_MenuContext context(menuId_);
    WriteItems_(first, last);
}

void GlowMenu::RewriteAll_() {
    if (menuId_ == 0) return;
    Glow_MenuContext context(menuId_);
    int n = NumItems();
    WriteItems_(0, n);
    // Trailing GLUT items are removed from the end. For example, with 5 in GLUT and n = 3,
    // positions 5 and then 4 are removed.
    for (int count = glutGet(GLUT_MENU_NUM_ITEMS); count > n; --count) glutRemoveMenuItem(count);
}

void GlowMenu::RemoveSubmenuItems_(GlowMenu* submenu) {
    // Walks backwards so that erasing an item never shifts an index that is still to be visited.
    for (int i = NumItems() - 1; i >= 0; --i)
        if (items_[i].submenu == submenu) RemoveItem(i);
}

const char* GlowMenu::GetItemLabel(int index) const {
    return ValidIndex_(index) ? items_[index].label.c_str() : nullptr;
}

const char* GlowMenu::GetItemMark(int index) const {
    return ValidIndex_(index) && items_[index].hasMark ? items_[index].mark.c_str() : nullptr;
}

int GlowMenu::GetItemCode(int index) const {
    return ValidIndex_(index) ? items_[index].code : 0;
}

GlowMenu* GlowMenu::GetItemSubmenu(int index) const {
    return ValidIndex_(index) ? items_[index].submenu : nullptr;
}

bool GlowMenu::IsItemMarked(int index) const {
    return ValidIndex_(index) && items_[index].hasMark;
}

bool GlowMenu::IsItemSubmenu(int index) const {
    return ValidIndex_(index) && items_[index].submenu != nullptr;
}

void GlowMenu::AddEntry(const char* label, int code) {
    InsertEntry(NumItems(), label, code);
}

void GlowMenu::AddSubmenu(const char* label, GlowMenu* submenu) {
    InsertSubmenu(NumItems(), label, submenu);
}

void GlowMenu::InsertEntry(int index, const char* label, int code) {
    if (index < 0 || index > NumItems()) return;
    Glow_MenuItem item;
    item.label = Glow_OrEmpty(label);
    item.code = code;
    items_.insert(items_.begin() + index, item);
    // Every item from index to the end is rewritten, because the insertion moved each of them one
    // GLUT position down.
    Rewrite_(index, NumItems());
}

void GlowMenu::InsertSubmenu(int index, const char* label, GlowMenu* submenu) {
    if (index < 0 || index > NumItems() || submenu == nullptr || submenu == this) return;
    Glow_MenuItem item;
    item.label = Glow_OrEmpty(label);
    item.submenu = submenu;
    items_.insert(items_.begin() + index, item);
    Rewrite_(index, NumItems());
}

void GlowMenu::RemoveItem(int index) {
    if (!ValidIndex_(index)) return;
    items_.erase(items_.begin() + index);
    // Once written, a single removal is enough because GLUT renumbers the later items itself; the
    // deferred path rewrites the whole menu instead.
    if (!WriteNowOrDefer_()) return;
    Glow_MenuContext context(menuId_);
    glutRemoveMenuItem(index + 1);
}

void GlowMenu::SetItemLabel(int index, const char* label) {
    if (!ValidIndex_(index)) return;
    items_[index].label = Glow_OrEmpty(label);
    Rewrite_(index, index + 1);
}

void GlowMenu::SetItemMark(int index, const char* mark) {
    if (!ValidIndex_(index)) return;
    Glow_MenuItem& item = items_[index];
    // Only null clears the mark; an empty string keeps hasMark true with empty text.
    item.hasMark = mark != nullptr;
    item.mark = Glow_OrEmpty(mark);
    Rewrite_(index, index + 1);
}

void GlowMenu::ToggleItemMark(int index, const char* mark) {
    if (!ValidIndex_(index)) return;
    if (items_[index].hasMark) {
        UnmarkItem(index);
    } else {
        SetItemMark(index, mark);  // a null mark leaves the item unmarked
    }
}

void GlowMenu::UnmarkItem(int index) {
    SetItemMark(index, nullptr);
}

void GlowMenu::UnmarkAllItems() {
    for (Glow_MenuItem& item : items_) {
        item.hasMark = false;
        item.mark.clear();
    }
    Rewrite_(0, NumItems());
}

int GlowMenu::NextMarkedItem(int after) const {
    // Any value below -1 starts at 0; after = 2 starts the search at 3.
    for (int i = after < -1 ? 0 : after + 1; i < NumItems(); ++i)
        if (items_[i].hasMark) return i;
    return -1;
}

void GlowMenu::SetItemEntry(int index, const char* label, int code) {
    if (!ValidIndex_(index)) return;
    Glow_MenuItem& item = items_[index];
    item.label = Glow_OrEmpty(label);
    item.hasMark = false;
    item.mark.clear();
    item.code = code;
    // Turns a submenu item into a plain entry.
    item.submenu = nullptr;
    Rewrite_(index, index + 1);
}

void GlowMenu::SetItemCode(int index, int code) {
    if (!ValidIndex_(index)) return;
    items_[index].code = code;
    // Also turns a submenu item into an entry, keeping its label and mark.
    items_[index].submenu = nullptr;
    Rewrite_(index, index + 1);
}

void GlowMenu::NumberItemsByIndex() {
    for (int i = 0; i < NumItems(); ++i)
        if (items_[i].submenu == nullptr) items_[i].code = i;
    Rewrite_(0, NumItems());
}

void GlowMenu::SetItemSubmenu(int index, const char* label, GlowMenu* submenu) {
    if (!ValidIndex_(index) || submenu == nullptr || submenu == this) return;
    Glow_MenuItem& item = items_[index];
    item.label = Glow_OrEmpty(label);
    item.hasMark = false;
    item.mark.clear();
    item.code = 0;
    item.submenu = submenu;
    Rewrite_(index, index + 1);
}

void GlowMenu::SetItemSubmenu(int index, GlowMenu* submenu) {
    if (!ValidIndex_(index) || submenu == nullptr || submenu == this) return;
    // Keeps the label and mark, unlike the three-argument overload.
    items_[index].code = 0;
    items_[index].submenu = submenu;
    Rewrite_(index, index + 1);
}

void GlowMenu::HandleSelection(int code, GlowSubwindow* window, int x, int y) {
    if (deliveryMode_ == noMessages) return;
    GlowMenuMessage message{code, this, window, x, y};
    if (deliveryMode_ == windowMessages) {
        // Used over a window the toolkit does not know: nobody to hand it to.
        if (window != nullptr) window->OnMenuSelection(message);
    } else {
        // Reached by senderMessages and by any other mode value that is neither 0 nor 2.
        sender_.Send(message);
    }
}

}  // namespace glow
