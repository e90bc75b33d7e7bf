#include "chrome/gluelogic.h"

#include <algorithm>
#include <array>
#include <utility>

namespace glue {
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

struct MovingEdges {
    bool left;
    bool right;
    bool top;
    bool bottom;
};

// Sizing-edge codes 1..8 and 9 for a move of the whole window; index 0 and
// any code past the table set no flag.
constexpr std::array<MovingEdges, 10> kMovingEdgeTable{{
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

} // namespace

GlueRegistry::GlueRegistry(WorkAreaSource workArea) : workArea_(std::move(workArea)) {}

void GlueRegistry::add(GlueWindow* window) {
    windows_.push_back(window);
}

void GlueRegistry::remove(GlueWindow* window) {
    std::erase(windows_, window);
    // Nobody may keep following a window that is gone.
    for (GlueWindow* w : windows_) {
        if (w->GlueForm == window) {
            w->GlueForm = nullptr;
        }
    }
}

GlueWindow* GlueRegistry::mainWindow() const {
    const auto it =
        std::find_if(windows_.begin(), windows_.end(), [](GlueWindow* w) { return w->IsMain(); });
    return it == windows_.end() ? nullptr : *it;
}

GlueWindow::GlueWindow(GlueRegistry& registry) : registry_(registry) {
    registry_.add(this);
}

GlueWindow::~GlueWindow() {
    registry_.remove(this);
}

void GlueWindow::SetMovingEdges(unsigned code) {
    const MovingEdges e =
        code < kMovingEdgeTable.size() ? kMovingEdgeTable[code] : kMovingEdgeTable[0];
    MovingLeft = e.left;
    MovingRight = e.right;
    MovingTop = e.top;
    MovingBottom = e.bottom;
}

void GlueWindow::WindowPosChanging(WindowPos& pos) {
    if (!GlueEnabled) {
        return;
    }
    // A left or top coordinate of 0 is taken as it is. The test is the
    // product in 32-bit wrap-around arithmetic, so a product that wraps to 0
    // counts as well.
    if (static_cast<std::uint32_t>(pos.x) * static_cast<std::uint32_t>(pos.y) == 0U) {
        return;
    }

    const ScreenRect wa = registry_.workArea();
    if (near(wa.Left, pos.x)) {
        pos.x = wa.Left;
    }
    if (near(std::int64_t{wa.Right} - pos.cx, pos.x)) {
        pos.x = to32(std::int64_t{wa.Right} - pos.cx);
    }
    if (near(wa.Top, pos.y)) {
        pos.y = wa.Top;
    }
    if (near(std::int64_t{wa.Bottom} - pos.cy, pos.y)) {
        pos.y = to32(std::int64_t{wa.Bottom} - pos.cy);
    }

    const bool isMain = IsMain();
    GlueWindow* found = nullptr;
    // Copy: moving other windows must not disturb the walk.
    const std::vector<GlueWindow*> windows = registry_.windows();
    for (GlueWindow* f : windows) {
        if (f == this || f->GlueForm == this) {
            continue;
        }
        if (isMain) {
            // Take the other window along by this window's displacement, left
            // and top as two position changes of their own. The main
            // window's position before this change is its current one.
            const GlueWindow* mainWindow = registry_.mainWindow();
            const WindowPos before = mainWindow != nullptr ? mainWindow->Bounds() : Bounds();
            f->SetLeft(to32(std::int64_t{f->Bounds().x} + pos.x - before.x));
            f->SetTop(to32(std::int64_t{f->Bounds().y} + pos.y - before.y));
        }

        const WindowPos fb = f->Bounds();
        const std::int64_t rLeft = fb.x;
        const std::int64_t rTop = fb.y;
        const std::int64_t rRight = rLeft + fb.cx;
        const std::int64_t rBottom = rTop + fb.cy;

        bool sideSnap = false;
        if (std::int64_t{pos.y} + pos.cy > rTop && pos.y < rBottom) {
            if (MovingRight && near(rLeft - pos.cx, pos.x)) {
                if (!MovingLeft) {
                    pos.cx = to32(rLeft - pos.x);
                }
                pos.x = to32(rLeft - pos.cx);
                sideSnap = true;
            }
            if (MovingLeft && near(rRight, pos.x)) {
                if (!MovingRight) {
                    pos.cx = to32(std::int64_t{pos.cx} + (pos.x - rRight));
                }
                pos.x = to32(rRight);
                sideSnap = true;
            }
            if (sideSnap) {
                if (MovingTop && near(rBottom - pos.cy, pos.y)) {
                    pos.y = to32(rBottom - pos.cy);
                }
                if (MovingBottom && near(rTop, pos.y)) {
                    pos.y = to32(rTop);
                }
            }
        }

        bool stackSnap = false;
        if (std::int64_t{pos.x} + pos.cx > rLeft && pos.x < rRight) {
            if (MovingBottom && near(rTop - pos.y, pos.cy)) {
                if (!MovingTop) {
                    pos.cy = to32(rTop - pos.y);
                }
                pos.y = to32(rTop - pos.cy);
                stackSnap = true;
            }
            if (MovingTop && near(rBottom, pos.y)) {
                if (!MovingBottom) {
                    pos.cy = to32(std::int64_t{pos.cy} + (pos.y - rBottom));
                }
                pos.y = to32(rBottom);
                stackSnap = true;
            }
            if (stackSnap) {
                if (MovingLeft && near(rLeft, pos.x)) {
                    pos.x = to32(rLeft);
                }
                if (MovingRight && near(rRight - pos.x, pos.cx)) {
                    pos.x = to32(rRight - pos.cx);
                }
            }
        }

        if ((sideSnap || stackSnap) && found == nullptr) {
            found = f;
        }
    }

    if (found != nullptr) {
        const WindowPos self = Bounds();
        const WindowPos other = found->Bounds();
        GlueOffset = {to32(std::int64_t{self.x} - other.x), to32(std::int64_t{self.y} - other.y)};
    }
    if (!isMain) {
        GlueForm = found;
    }
}

void GlueWindow::WindowPosChanged(const WindowPos& pos) {
    if (static_cast<std::uint32_t>(pos.x) + static_cast<std::uint32_t>(pos.y) == 0U) {
        return;
    }
    const std::vector<GlueWindow*> windows = registry_.windows();
    for (GlueWindow* f : windows) {
        // A follower already being moved further up is left alone: glue that
        // runs round in a circle (a follows b, b follows c, c follows a)
        // would otherwise move the windows round it without end.
        if (f == this || f->GlueForm != this || !f->GlueEnabled) {
            continue;
        }
        const WindowPos fb = f->Bounds();
        f->GlueEnabled = false;
        f->SetBounds(to32(std::int64_t{pos.x} + f->GlueOffset.X),
                     to32(std::int64_t{pos.y} + f->GlueOffset.Y), fb.cx, fb.cy);
        f->GlueEnabled = true;
    }
}

void GlueWindow::ChangePosition(WindowPos proposed) {
    WindowPosChanging(proposed);
    ApplyBounds(proposed);
    WindowPosChanged(proposed);
}

void GlueWindow::SetLeft(std::int32_t left) {
    WindowPos b = Bounds();
    b.x = left;
    ChangePosition(b);
}

void GlueWindow::SetTop(std::int32_t top) {
    WindowPos b = Bounds();
    b.y = top;
    ChangePosition(b);
}

void GlueWindow::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height) {
    ChangePosition({left, top, width, height});
}

} // namespace glue
