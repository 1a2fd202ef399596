/*
 * Shows a menu as a drawn list of rows and steps through its submenus in place. path_ holds the
 * menus from the root to the one shown, and rebuildRows flattens the last of them into rows_, from
 * which size, drawing and hit testing are all derived. Rows point into the menus' own actions, so
 * each change to path_ must be followed by rebuildRows. A tap or a title lookup ends in chooseRow,
 * which either moves along path_ or dismisses the menu and then runs the action's handler.
 */
#include "platform/view/menus/MenuViewController.h"

#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumigra::platform {

namespace {

// Below the source when there is room, else above it; kept inside the container.
Rect placeMenu(Size area, Size menu, Rect source) {
    // Never wider or taller than the window leaves room for.
    menu.width = std::min(menu.width, std::max(0.0, area.width - 16));
    // The 16 is a margin of 8 on both sides, the same 8 the clamps below use.
    menu.height = std::min(menu.height, std::max(0.0, area.height - 16));
    // The inner max keeps the upper bound from falling below 8, which std::clamp requires. In a
    // 400 × 800 area, a 250 × 300 menu for a source at x 300 is moved left to 400 - 250 - 8 = 142.
    double x = std::clamp(source.minX(), 8.0, std::max(8.0, area.width - menu.width - 8));
    double y = source.maxY() + 4;
    // For a source from y 700 to 720 in that area, 724 + 300 passes 792, so the menu goes above,
    // at 700 - 4 - 300 = 396.
    if (y + menu.height > area.height - 8) y = source.minY() - 4 - menu.height;
    // When neither side has room, the menu is pulled back inside and may cover the source.
    y = std::clamp(y, 8.0, std::max(8.0, area.height - menu.height - 8));
    return {x, y, menu.width, menu.height};
}

}  // namespace

// Draws the rows and turns a tap into a choice.
class MenuListView : public View {
public:
    MenuListView() { setDrawsContent(true); }
    std::weak_ptr<MenuViewController> controller;
    void draw(QPainter& painter, const Rect&) override {
        auto c = controller.lock();
        if (!c) return;
        const double w = bounds().size.width;
        for (size_t i = 0; i < c->rows_.size(); ++i) {
            auto& row = c->rows_[i];
            const double top = c->rowTop(i);
            if (row.kind == MenuViewController::Row::Kind::Separator) {
                painter.fillRect(QRectF(0, top, w, MenuViewController::separatorHeight), QColor(225, 225, 228));
                continue;
            }
            // Back rows have no action, hence the null checks here and below.
            const bool disabled = row.action && row.action->disabled;
            const bool destructive = row.action && row.action->destructive;
            QColor text = disabled ? QColor(170, 170, 170) : destructive ? QColor(255, 59, 48) : QColor(20, 20, 20);
            const double mid = top + MenuViewController::rowHeight / 2;
            if (row.action && row.action->state == MenuAction::State::On) {
                auto check = systemSymbolImage("checkmark", 14, ViewColor::fromQColor(text));
                painter.drawImage(QRectF(12, mid - 7, 14, 14), check.pixels);
            }
            if (row.kind == MenuViewController::Row::Kind::Back) {
                auto back = systemSymbolImage("chevron.left", 14, ViewColor::fromQColor(text));
                painter.drawImage(QRectF(12, mid - 7, 14, 14), back.pixels);
            }
            const bool submenu = row.kind == MenuViewController::Row::Kind::Submenu;
            const bool image = row.action && !row.action->image.isNull();
            painter.setFont(MenuViewController::rowFont());
            painter.setPen(text);
            // The title ends where the trailing room begins. That leaves 8 before an image: at w -
            // 44 for an image starting at w - 36, or at w - 66 for a submenu's image starting at w
            // - 58.
            painter.drawText(QRectF(MenuViewController::titleLeading, top,
                                    std::max(0.0, w - MenuViewController::titleLeading -
                                                     (row.action ? MenuViewController::trailingWidth(*row.action, submenu) : 44)),
                                    MenuViewController::rowHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(row.title));
            // A submenu's image stands before its chevron, not under it.
            if (image) painter.drawImage(QRectF(w - 36 - (submenu ? 22 : 0), mid - 10, 20, 20), row.action->image.pixels);
            if (submenu) {
                auto chevron = systemSymbolImage("chevron.right", 14, ViewColor::fromQColor(text));
                painter.drawImage(QRectF(w - 26, mid - 7, 14, 14), chevron.pixels);
            }
            // The hairline is left out after the last row and before a separator, whose band
            // already divides the rows.
            if (i + 1 < c->rows_.size() && c->rows_[i + 1].kind != MenuViewController::Row::Kind::Separator)
                painter.fillRect(QRectF(36, top + MenuViewController::rowHeight - 0.5, w - 36, 0.5),
                                 QColor(210, 210, 214));
        }
    }
};

MenuViewController::MenuViewController() {
    modalPresentationStyle = ModalPresentationStyle::Custom;
    // One delegate serves every menu, so it keeps nothing about a particular one: the source
    // rectangle is read from the controller being presented. The static cast relies on this
    // delegate being used for menus only.
    static auto delegate = std::make_shared<FadingTransitioningDelegate>(
        [](AlertPresentationController& pc, const std::shared_ptr<ViewController>& presented) {
            Rect source = std::static_pointer_cast<MenuViewController>(presented)->sourceRect();
            pc.placement = [source](Size area, Size preferred) { return placeMenu(area, preferred, source); };
            pc.dimmingAlpha = 0;
            FadingTransitioningDelegate::dismissOnTapOutside(pc, presented);
        });
    transitioningDelegate = delegate;
}

// The menu must not be null, since rebuildRows reads it straight away. Starting path_ with the
// root is also what lets shownMenu and rebuildRows use path_.back() unchecked.
std::shared_ptr<MenuViewController> MenuViewController::create(std::shared_ptr<Menu> menu, Rect source) {
    auto controller = ViewController::make<MenuViewController>();
    controller->path_ = {std::move(menu)};
    controller->source_ = source;
    controller->rebuildRows();
    return controller;
}

std::shared_ptr<MenuViewController> MenuViewController::presentFromView(const std::shared_ptr<Menu>& menu,
                                                                        const std::shared_ptr<View>& anchor,
                                                                        Rect sourceInAnchor,
                                                                        std::function<void()> onClose) {
    if (!menu || !anchor || !anchor->window()) return nullptr;
    // The screen that owns the anchor (or one of its ancestors).
    std::shared_ptr<ViewController> presenter;
    // Climbs the responder chain from the anchor and stops at the first view controller. If there
    // is none, the window's root is used, and the loop after it moves up to the topmost presented
    // screen.
    for (std::shared_ptr<Responder> r = anchor; r && !presenter; r = r->nextResponder())
        presenter = std::dynamic_pointer_cast<ViewController>(r);
    if (!presenter) presenter = anchor->window()->rootViewController();
    if (!presenter) return nullptr;
    while (auto above = presenter->presentedViewController()) presenter = above;
    auto controller = create(menu, anchor->convertRectTo(sourceInAnchor, anchor->window().get()));
    controller->onClose = std::move(onClose);
    presenter->presentViewController(controller, true);
    // A missing presenting controller means the presentation did not take hold, so the caller gets
    // null rather than a menu that is not on screen.
    return controller->presentingViewController() ? controller : nullptr;
}

void MenuViewController::rebuildRows() {
    rows_.clear();
    const auto& menu = path_.back();
    // The Back row exists only below the root, so popping path_ when it is chosen never empties
    // it. It carries the title of the submenu being shown.
    if (path_.size() > 1) rows_.push_back({Row::Kind::Back, nullptr, menu->title});
    for (auto& element : menu->children) {
        // Only one level is flattened: a submenu inside an inline group becomes an ordinary
        // Submenu row. The check before the opening separator avoids one at the very top and a
        // double one between two neighbouring inline groups.
        if (element.submenu && element.submenu->displayInline) {
            if (!rows_.empty() && rows_.back().kind != Row::Kind::Separator) rows_.push_back({Row::Kind::Separator, nullptr, {}});
            for (auto& inner : element.submenu->children)
                rows_.push_back({inner.submenu ? Row::Kind::Submenu : Row::Kind::Action, &inner, inner.title});
            rows_.push_back({Row::Kind::Separator, nullptr, {}});
            continue;
        }
        rows_.push_back({element.submenu ? Row::Kind::Submenu : Row::Kind::Action, &element, element.title});
    }
    while (!rows_.empty() && rows_.back().kind == Row::Kind::Separator) rows_.pop_back();
    // Two rows, a separator and one more row give 44 + 44 + 8 + 44 = 140.
    preferredContentSize = Size(fittingWidth(), rows_.empty() ? 0 : rowTop(rows_.size() - 1) +
                                               (rows_.back().kind == Row::Kind::Separator ? separatorHeight : rowHeight));
    // When the menu is already on screen, moving to another level changes its size, so the frame
    // is asked for again. The redraw is requested separately because two levels can have the same
    // size and still show different rows.
    if (auto v = viewIfLoaded()) {
        if (auto pc = presentationController(); pc && pc->containerView()) v->setFrame(pc->frameOfPresentedViewInContainerView());
        for (auto& sub : v->subviews()) sub->setNeedsDisplay();
    }
}

QFont MenuViewController::rowFont() { return systemFont(17); }

double MenuViewController::trailingWidth(const MenuAction& action, bool submenu) {
    return 44 + (submenu && !action.image.isNull() ? 22 : 0);
}

// A title 200 wide needs 36 + 200 + 44 = 280, or 302 on a submenu with an image; a title of 100
// stays at the minimum of 250. placeMenu may still narrow the result in a small window.
double MenuViewController::fittingWidth() const {
    // At least the usual width; wider when a title needs it, so none is cut.
    const QFontMetricsF metrics(rowFont());
    double width = menuWidth;
    for (const auto& row : rows_) {
        if (row.kind == Row::Kind::Separator) continue;
        const double trailing = row.action ? trailingWidth(*row.action, row.kind == Row::Kind::Submenu) : 44;
        width = std::max(width, std::ceil(titleLeading + metrics.horizontalAdvance(QString::fromStdString(row.title)) + trailing));
    }
    return width;
}

// Passing rows_.size() gives the bottom of the last row, which the tap handler relies on when it
// asks for rowTop(i + 1).
double MenuViewController::rowTop(size_t index) const {
    double y = 0;
    for (size_t i = 0; i < index && i < rows_.size(); ++i)
        y += rows_[i].kind == Row::Kind::Separator ? separatorHeight : rowHeight;
    return y;
}

void MenuViewController::loadView() {
    auto root = View::make();
    root->setFrame(Rect(0, 0, preferredContentSize.width, preferredContentSize.height));
    root->setBackgroundColor(ViewColor::gray(0.97));
    root->layer()->setCornerRadius(13);
    root->setClipsToBounds(true);
    auto list = View::make<MenuListView>();
    // The list and its tap closure refer to the controller weakly, because the controller owns
    // this view tree and a strong reference would keep both alive. The closure holds the list
    // weakly for the same reason, as the list owns the recognizer.
    list->controller = std::static_pointer_cast<MenuViewController>(shared_from_this());
    list->autoresizingMask = FlexibleWidth | FlexibleHeight;
    list->setFrame(Rect(0, 0, preferredContentSize.width, preferredContentSize.height));
    std::weak_ptr<MenuViewController> weak = std::static_pointer_cast<MenuViewController>(shared_from_this());
    std::weak_ptr<View> weakList = list;
    list->addGestureRecognizer(TapGestureRecognizer::create([weak, weakList](GestureRecognizer& tap) {
        auto self = weak.lock();
        auto l = weakList.lock();
        if (!self || !l) return;
        const double y = tap.locationInView(l.get()).y;
        for (size_t i = 0; i < self->rows_.size(); ++i)
            if (y >= self->rowTop(i) && y < self->rowTop(i + 1)) return self->chooseRow(i);
    }));
    root->addSubview(list);
    setView(root);
}

// The first row with the title decides: if it is disabled the search stops, even when a later row
// has the same title. Back rows can be matched too.
bool MenuViewController::chooseRowWithTitle(const std::string& title) {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind != Row::Kind::Separator && rows_[i].title == title) {
            if (rows_[i].action && rows_[i].action->disabled) return false;
            chooseRow(i);
            return true;
        }
    return false;
}

void MenuViewController::chooseRow(size_t index) {
    if (index >= rows_.size() || chosen_) return;
    // A copy, because rebuildRows clears rows_ while this row is still in use.
    const Row row = rows_[index];
    switch (row.kind) {
    case Row::Kind::Separator: return;
    case Row::Kind::Back:
        path_.pop_back();
        rebuildRows();
        return;
    case Row::Kind::Submenu:
        path_.push_back(row.action->submenu);
        rebuildRows();
        return;
    case Row::Kind::Action: break;
    }
    if (row.action->disabled) return;
    // Set before the dismissal starts, so a second tap during the animation cannot choose again.
    // It is not reset, so a controller runs at most one action.
    chosen_ = true;
    // The handler runs after the menu has gone; the menu (and so the action) is kept
    // alive by the closure until then.
    auto keepMenu = path_.front();
    auto handler = row.action->handler;
    auto run = [keepMenu, handler] {
        if (handler) handler();
    };
    // A menu that was created but not presented has nothing to dismiss, so its handler runs at
    // once.
    if (presentingViewController()) dismissViewControllerAnimated(true, run);
    else run();
}

void MenuViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // The callback is moved into a local first, so it stays alive while it runs even if it
    // replaces onClose or releases the menu.
    if (auto close = std::move(onClose)) close();
}

std::vector<std::shared_ptr<KeyCommand>> MenuViewController::keyCommands() const {
    std::weak_ptr<ViewController> weak =
        std::static_pointer_cast<ViewController>(std::const_pointer_cast<Object>(shared_from_this()));
    return {KeyCommand::create(KeyInputEscape, 0, [weak](KeyCommand&) {
        // Pressing Escape again while the menu is already closing does nothing.
        if (auto m = weak.lock(); m && !m->isBeingDismissed()) m->dismissViewControllerAnimated(true);
    })};
}

}  // namespace lumigra::platform
