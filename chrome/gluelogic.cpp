#include "chrome/gluelogic.h"

#include <algorithm>
#include <array>
#include <utility>

namespace chrome::glue {
namespace {

// Comparisons and results are worked out in 64 bits so that no intermediate
// overflows; results are stored back as 32-bit values.
bool near(std::int64_t a, std::int64_t b) {
    const std::int64_t d = a - b;
    return (d < 0 ? -d : d) <= SnapDistance;
}

std::int32_t to32(std::int64_t v) {
    return static_cast<std::int32_t>(v);
}

struct TMovingEdges {
    bool left;
    bool right;
    bool top;
    bool bottom;
};

// Sizing-edge codes 1..8 and 9 for a move of the whole window; index 0 and
// any code past the table set no flag.
constexpr std::array<TMovingEdges, 10> kMovingEdgeTable{{
    {false, false, false, false}, // 0: none
    {true, false, false, false},  // 1: left
    {false, true, false, false},  // 2: right
    {false, false, true, false},  // 3: top
    {true, false, true, false},   // 4: top-left
    {false, true, true, false},   // 5: top-right
    {false, false, false, true},  // 6: bottom
    {true, false, false, true},   // 7: bottom-left
    {false, true, false, true},   // 8: bottom-right
    {true, true, true, true},     // 9: whole window
}};
static_assert(!kMovingEdgeTable[0].left && !kMovingEdgeTable[0].right && !kMovingEdgeTable[0].top &&
              !kMovingEdgeTable[0].bottom);
static_assert(kMovingEdgeTable[9].left && kMovingEdgeTable[9].right && kMovingEdgeTable[9].top &&
              kMovingEdgeTable[9].bottom);

// Edges near the work area's edges land on them.
void snapToWorkArea(TWindowPos& pos, const TScreenRect& wa) {
    if (near(wa.left, pos.x)) {
        pos.x = wa.left;
    }
    if (near(std::int64_t{wa.right} - pos.cx, pos.x)) {
        pos.x = to32(std::int64_t{wa.right} - pos.cx);
    }
    if (near(wa.top, pos.y)) {
        pos.y = wa.top;
    }
    if (near(std::int64_t{wa.bottom} - pos.cy, pos.y)) {
        pos.y = to32(std::int64_t{wa.bottom} - pos.cy);
    }
}

// Side by side with the other window r (overlapping it vertically): a moving
// right edge lands on r's left edge, a moving left edge on r's right edge;
// after such a snap the top or bottom edge lines up with r's. A moving edge
// whose opposite edge stays put resizes the window. True when it snapped.
bool snapSideBySide(TWindowPos& pos, const TWindowPos& r, const TMovingEdges& e) {
    const std::int64_t rLeft = r.x;
    const std::int64_t rTop = r.y;
    const std::int64_t rRight = rLeft + r.cx;
    const std::int64_t rBottom = rTop + r.cy;
    if (!(std::int64_t{pos.y} + pos.cy > rTop && pos.y < rBottom)) {
        return false;
    }
    bool snapped = false;
    if (e.right && near(rLeft - pos.cx, pos.x)) {
        if (!e.left) {
            pos.cx = to32(rLeft - pos.x);
        }
        pos.x = to32(rLeft - pos.cx);
        snapped = true;
    }
    if (e.left && near(rRight, pos.x)) {
        if (!e.right) {
            pos.cx = to32(std::int64_t{pos.cx} + (pos.x - rRight));
        }
        pos.x = to32(rRight);
        snapped = true;
    }
    if (snapped) {
        if (e.top && near(rBottom - pos.cy, pos.y)) {
            pos.y = to32(rBottom - pos.cy);
        }
        if (e.bottom && near(rTop, pos.y)) {
            pos.y = to32(rTop);
        }
    }
    return snapped;
}

// Stacked above or below r (overlapping it horizontally), the same rule
// turned by a quarter.
bool snapStacked(TWindowPos& pos, const TWindowPos& r, const TMovingEdges& e) {
    const std::int64_t rLeft = r.x;
    const std::int64_t rTop = r.y;
    const std::int64_t rRight = rLeft + r.cx;
    const std::int64_t rBottom = rTop + r.cy;
    if (!(std::int64_t{pos.x} + pos.cx > rLeft && pos.x < rRight)) {
        return false;
    }
    bool snapped = false;
    if (e.bottom && near(rTop - pos.y, pos.cy)) {
        if (!e.top) {
            pos.cy = to32(rTop - pos.y);
        }
        pos.y = to32(rTop - pos.cy);
        snapped = true;
    }
    if (e.top && near(rBottom, pos.y)) {
        if (!e.bottom) {
            pos.cy = to32(std::int64_t{pos.cy} + (pos.y - rBottom));
        }
        pos.y = to32(rBottom);
        snapped = true;
    }
    if (snapped) {
        if (e.left && near(rLeft, pos.x)) {
            pos.x = to32(rLeft);
        }
        if (e.right && near(rRight - pos.x, pos.cx)) {
            pos.x = to32(rRight - pos.cx);
        }
    }
    return snapped;
}

} // namespace

TGlueRegistry::TGlueRegistry(TWorkAreaSource workArea) : workArea_(std::move(workArea)) {}

void TGlueRegistry::add(TGlueWindow* window) {
    windows_.push_back(window);
}

void TGlueRegistry::remove(TGlueWindow* window) {
    std::erase(windows_, window);
    // Nobody may keep following a window that is gone.
    for (TGlueWindow* w : windows_) {
        if (w->GlueForm == window) {
            w->GlueForm = nullptr;
        }
    }
}

TGlueWindow* TGlueRegistry::mainWindow() const {
    const auto it =
        std::find_if(windows_.begin(), windows_.end(), [](TGlueWindow* w) { return w->isMain(); });
    return it == windows_.end() ? nullptr : *it;
}

TGlueWindow::TGlueWindow(TGlueRegistry& registry) : registry_(registry) {
    registry_.add(this);
}

TGlueWindow::~TGlueWindow() {
    registry_.remove(this);
}

void TGlueWindow::SetMovingEdges(unsigned code) {
    const TMovingEdges e =
        code < kMovingEdgeTable.size() ? kMovingEdgeTable[code] : kMovingEdgeTable[0];
    MovingLeft = e.left;
    MovingRight = e.right;
    MovingTop = e.top;
    MovingBottom = e.bottom;
}

void TGlueWindow::windowPosChanging(TWindowPos& pos) {
    if (!GlueEnabled) {
        return;
    }
    // A left or top coordinate of 0 is taken as it is. The test is the
    // product in 32-bit wrap-around arithmetic, so a product that wraps to 0
    // counts as well.
    if (static_cast<std::uint32_t>(pos.x) * static_cast<std::uint32_t>(pos.y) == 0U) {
        return;
    }
    snapToWorkArea(pos, registry_.workArea());

    const bool thisIsMain = isMain();
    const TMovingEdges edges{MovingLeft, MovingRight, MovingTop, MovingBottom};
    TGlueWindow* found = nullptr;
    // Copy: moving other windows must not disturb the walk.
    const std::vector<TGlueWindow*> windows = registry_.windows();
    for (TGlueWindow* f : windows) {
        if (f == this || f->GlueForm == this) {
            continue;
        }
        if (thisIsMain) {
            takeAlong(*f, pos);
        }
        const TWindowPos fb = f->bounds();
        const bool sideSnap = snapSideBySide(pos, fb, edges);
        const bool stackSnap = snapStacked(pos, fb, edges);
        if ((sideSnap || stackSnap) && found == nullptr) {
            found = f;
        }
    }

    if (found != nullptr) {
        const TWindowPos self = bounds();
        const TWindowPos other = found->bounds();
        GlueOffset = {to32(std::int64_t{self.x} - other.x), to32(std::int64_t{self.y} - other.y)};
    }
    if (!thisIsMain) {
        GlueForm = found;
    }
}

void TGlueWindow::takeAlong(TGlueWindow& other, const TWindowPos& pos) {
    // The other window moves by this window's displacement, left and top as
    // two position changes of their own. The main window's position before
    // this change is its current one.
    const TGlueWindow* mainWindow = registry_.mainWindow();
    const TWindowPos before = mainWindow != nullptr ? mainWindow->bounds() : bounds();
    other.setLeft(to32(std::int64_t{other.bounds().x} + pos.x - before.x));
    other.setTop(to32(std::int64_t{other.bounds().y} + pos.y - before.y));
}

void TGlueWindow::windowPosChanged(const TWindowPos& pos) {
    if (static_cast<std::uint32_t>(pos.x) + static_cast<std::uint32_t>(pos.y) == 0U) {
        return;
    }
    const std::vector<TGlueWindow*> windows = registry_.windows();
    for (TGlueWindow* f : windows) {
        // A follower already being moved further up is left alone: glue that
        // runs round in a circle (a follows b, b follows c, c follows a)
        // would otherwise move the windows round it without end.
        if (f == this || f->GlueForm != this || !f->GlueEnabled) {
            continue;
        }
        const TWindowPos fb = f->bounds();
        f->GlueEnabled = false;
        f->setBounds(to32(std::int64_t{pos.x} + f->GlueOffset.x),
                     to32(std::int64_t{pos.y} + f->GlueOffset.y), fb.cx, fb.cy);
        f->GlueEnabled = true;
    }
}

void TGlueWindow::changePosition(TWindowPos proposed) {
    windowPosChanging(proposed);
    applyBounds(proposed);
    windowPosChanged(proposed);
}

void TGlueWindow::setLeft(std::int32_t left) {
    TWindowPos b = bounds();
    b.x = left;
    changePosition(b);
}

void TGlueWindow::setTop(std::int32_t top) {
    TWindowPos b = bounds();
    b.y = top;
    changePosition(b);
}

void TGlueWindow::setBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height) {
    changePosition({left, top, width, height});
}

} // namespace chrome::glue
