// Snapping and following of glue windows, driven with stand-in windows.
#include "chrome/gluelogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using chrome::glue::TGlueRegistry;
using chrome::glue::TGlueWindow;
using chrome::glue::TScreenRect;
using chrome::glue::TWindowPos;

// A window that only remembers where it is and every position it was given.
class StandIn : public TGlueWindow {
  public:
    StandIn(TGlueRegistry& registry, std::string name, TWindowPos bounds)
        : TGlueWindow(registry), name_(std::move(name)), bounds_(bounds) {}

    TWindowPos bounds() const override { return bounds_; }
    bool isMain() const override { return name_ == "fm"; }

    // A drag of the whole window: every step is a move with edge code 9.
    void drag(std::initializer_list<std::pair<int, int>> steps) {
        for (const auto& [x, y] : steps) {
            SetMovingEdges(9);
            changePosition({x, y, bounds_.cx, bounds_.cy});
        }
    }

    std::vector<TWindowPos> applied;

  protected:
    void applyBounds(const TWindowPos& pos) override {
        bounds_ = pos;
        applied.push_back(pos);
    }

  private:
    std::string name_;
    TWindowPos bounds_;
};

// Work area of a 1280 x 1024 screen with a 30-pixel bar at the bottom and a
// 10-pixel bar on the left, so no work-area edge lies on 0.
constexpr TScreenRect kWorkArea{10, 20, 1280, 994};
constexpr int kMainW = 416;
constexpr int kMainH = 252;
constexpr int kAboutW = 213;
constexpr int kAboutH = 197;

class GlueTest : public ::testing::Test {
  protected:
    TGlueRegistry registry{[] { return kWorkArea; }};

    StandIn& window(const std::string& name, TWindowPos bounds) {
        windows_.push_back(std::make_unique<StandIn>(registry, name, bounds));
        return *windows_.back();
    }

  private:
    std::vector<std::unique_ptr<StandIn>> windows_;
};

TEST(SetMovingEdges, CodeTable) {
    struct Row {
        unsigned code;
        bool left, right, top, bottom;
    };
    const Row rows[] = {
        {0, false, false, false, false},  {1, true, false, false, false},
        {2, false, true, false, false},   {3, false, false, true, false},
        {4, true, false, true, false},    {5, false, true, true, false},
        {6, false, false, false, true},   {7, true, false, false, true},
        {8, false, true, false, true},    {9, true, true, true, true},
        {10, false, false, false, false}, {0xF012, false, false, false, false},
    };
    TGlueRegistry registry([] { return kWorkArea; });
    StandIn w(registry, "w", {100, 100, 50, 50});
    for (const Row& r : rows) {
        w.SetMovingEdges(9);
        w.SetMovingEdges(r.code);
        EXPECT_EQ(w.MovingLeft, r.left) << "code " << r.code;
        EXPECT_EQ(w.MovingRight, r.right) << "code " << r.code;
        EXPECT_EQ(w.MovingTop, r.top) << "code " << r.code;
        EXPECT_EQ(w.MovingBottom, r.bottom) << "code " << r.code;
    }
}

// A single window dragged near the work area's edges.
TEST_F(GlueTest, WorkAreaSnapDistances) {
    struct Row {
        const char* rule;
        int x, y;
        int expectX, expectY;
    };
    const int rightX =
        kWorkArea.right - kMainW; // left position that puts the right edge on the edge
    const int bottomY = kWorkArea.bottom - kMainH;
    const Row rows[] = {
        {"left edge 3 px inside lands", kWorkArea.left + 3, 300, kWorkArea.left, 300},
        {"left edge 3 px outside lands", kWorkArea.left - 3, 300, kWorkArea.left, 300},
        {"left edge exactly 5 px lands", kWorkArea.left + 5, 300, kWorkArea.left, 300},
        {"left edge 6 px stays", kWorkArea.left + 6, 300, kWorkArea.left + 6, 300},
        {"right edge 4 px lands", rightX - 4, 300, rightX, 300},
        {"right edge 5 px past lands", rightX + 5, 300, rightX, 300},
        {"right edge 6 px stays", rightX - 6, 300, rightX - 6, 300},
        {"top edge 5 px lands", 400, kWorkArea.top + 5, 400, kWorkArea.top},
        {"top edge 6 px stays", 400, kWorkArea.top + 6, 400, kWorkArea.top + 6},
        {"bottom edge 2 px lands", 400, bottomY - 2, 400, bottomY},
        {"corner lands on both", kWorkArea.left + 2, bottomY + 3, kWorkArea.left, bottomY},
    };
    for (const Row& r : rows) {
        TGlueRegistry reg([] { return kWorkArea; });
        StandIn w(reg, "w", {300, 300, kMainW, kMainH});
        w.drag({{r.x, r.y}});
        EXPECT_EQ(w.bounds().x, r.expectX) << r.rule;
        EXPECT_EQ(w.bounds().y, r.expectY) << r.rule;
        EXPECT_EQ(w.bounds().cx, kMainW) << r.rule;
    }
}

// Near both opposite edges the left (top) snap comes first and the right
// (bottom) snap then moves the window on.
TEST_F(GlueTest, NearBothEdgesEndsOnRightAndBottom) {
    const int w = (kWorkArea.right - kWorkArea.left) - 4;
    const int h = (kWorkArea.bottom - kWorkArea.top) - 3;
    StandIn& big = window("big", {100, 100, w, h});
    big.drag({{kWorkArea.left + 2, kWorkArea.top + 1}});
    EXPECT_EQ(big.bounds(), (TWindowPos{kWorkArea.right - w, kWorkArea.bottom - h, w, h}));
}

TEST_F(GlueTest, ZeroCoordinateIsTakenUnchanged) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    StandIn& about = window("fmAbout", {800, 300, kAboutW, kAboutH});
    StandIn& other = window("other", {800, 700, 100, 100});
    // other is glued to fm; about is not and would be dragged along.
    other.GlueForm = &fm;
    other.GlueOffset = {500, 400};

    // x = 0 three pixels from nothing in particular, y = 3 near the top
    // edge: nothing snaps, about is not dragged along.
    fm.drag({{0, kWorkArea.top + 3}});
    EXPECT_EQ(fm.bounds().x, 0);
    EXPECT_EQ(fm.bounds().y, kWorkArea.top + 3);
    EXPECT_EQ(about.bounds().x, 800);
    EXPECT_EQ(about.bounds().y, 300);
    // The changed handler still moves followers, since 0 + 23 is not 0.
    EXPECT_EQ(other.bounds().x, 0 + 500);
    EXPECT_EQ(other.bounds().y, kWorkArea.top + 3 + 400);

    // A follower's glue survives a zero move of its own: no change of GlueForm.
    about.GlueForm = &fm;
    about.GlueOffset = {7, 8};
    about.drag({{kWorkArea.left + 50, 0}});
    EXPECT_EQ(about.GlueForm, &fm);
    EXPECT_EQ(about.GlueOffset.x, 7);

    // Left and top adding up to 0: followers stay.
    const TWindowPos otherBefore = other.bounds();
    fm.drag({{-40, 40}});
    EXPECT_EQ(fm.bounds().x, -40);
    EXPECT_EQ(other.bounds(), otherBefore);
}

TEST_F(GlueTest, ProductTestWrapsIn32Bits) {
    // 65536 * 65536 wraps to 0 in 32 bits: the change is taken unchanged
    // although it lies 2 pixels from the work area's corner; one pixel
    // further the product is not 0 and the window snaps.
    TGlueRegistry reg([] { return TScreenRect{65536 - 2, 65536 - 2, 70000, 70000}; });
    StandIn w(reg, "w", {66000, 66000, 100, 100});
    w.drag({{65536, 65536}});
    EXPECT_EQ(w.bounds().x, 65536);
    EXPECT_EQ(w.bounds().y, 65536);
    w.drag({{65537, 65537}});
    EXPECT_EQ(w.bounds().x, 65536 - 2);
    EXPECT_EQ(w.bounds().y, 65536 - 2);
}

// The main window takes a hidden, unglued About window along, left and top
// as two position changes of its own, and the About window's own snapping
// applies to each of them.
TEST_F(GlueTest, MainWindowDragsAboutAlong) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    const int aboutX = kWorkArea.right - kAboutW - 53;
    StandIn& about = window("fmAbout", {aboutX, 100, kAboutW, kAboutH});

    fm.drag({{350, 330}});
    EXPECT_EQ(fm.bounds().x, 350);
    EXPECT_EQ(fm.bounds().y, 330);
    // +50 brings its right edge 3 pixels from the work area's: it snaps.
    ASSERT_EQ(about.applied.size(), 2U);
    EXPECT_EQ(about.applied[0].x, kWorkArea.right - kAboutW);
    EXPECT_EQ(about.applied[0].y, 100);
    EXPECT_EQ(about.applied[1].y, 130);
    EXPECT_EQ(about.GlueForm, nullptr);
    EXPECT_EQ(fm.GlueForm, nullptr);
}

// The About window dragged next to the main window's right edge touches it,
// is put in line with its top, and follows it from then on.
TEST_F(GlueTest, GlueToMainRightEdgeAndFollow) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    StandIn& about = window("fmAbout", {900, 600, kAboutW, kAboutH});
    const int mainRight = 300 + kMainW;

    about.drag({{mainRight + 3, 304}, {mainRight + 4, 303}});
    EXPECT_EQ(about.bounds().x, mainRight);
    EXPECT_EQ(about.bounds().y, 300);
    EXPECT_EQ(about.GlueForm, &fm);
    // The offset is taken from the position before the last change, which
    // was already the snapped one.
    EXPECT_EQ(about.GlueOffset.x, kMainW);
    EXPECT_EQ(about.GlueOffset.y, 0);

    fm.drag({{200, 250}});
    EXPECT_EQ(fm.bounds().x, 200);
    EXPECT_EQ(about.bounds().x, 200 + kMainW);
    EXPECT_EQ(about.bounds().y, 250);
    // Following does not snap or re-glue; the follower moved in one change.
    EXPECT_EQ(about.GlueForm, &fm);
    EXPECT_TRUE(about.GlueEnabled);
}

TEST_F(GlueTest, OffsetComesFromThePositionBeforeTheChange) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    StandIn& about = window("fmAbout", {900, 600, kAboutW, kAboutH});
    about.drag({{300 + kMainW + 2, 301}});
    EXPECT_EQ(about.GlueForm, &fm);
    EXPECT_EQ(about.GlueOffset.x, 900 - 300);
    EXPECT_EQ(about.GlueOffset.y, 600 - 300);
}

// A window glued to a follower follows in turn, inside the follower's own
// position change.
TEST_F(GlueTest, ChainsFollow) {
    StandIn& a = window("a", {300, 300, 100, 100});
    StandIn& b = window("b", {400, 300, 100, 100});
    StandIn& c = window("c", {400, 400, 100, 100});
    b.GlueForm = &a;
    b.GlueOffset = {100, 0};
    c.GlueForm = &b;
    c.GlueOffset = {0, 100};
    a.drag({{320, 310}});
    EXPECT_EQ(b.bounds().x, 420);
    EXPECT_EQ(b.bounds().y, 310);
    EXPECT_EQ(c.bounds().x, 420);
    EXPECT_EQ(c.bounds().y, 410);
    EXPECT_EQ(b.GlueForm, &a);
    EXPECT_EQ(c.GlueForm, &b);
    EXPECT_EQ(c.applied.size(), 1U);
}

// Three windows can be glued round in a circle by ordinary drags: a follows
// b, b follows c, and then c is dragged onto a. Moving c takes b along,
// which takes a along, which would take c along again; each window is moved
// once and the circle of offsets stays consistent.
TEST_F(GlueTest, GlueRoundACircleEnds) {
    StandIn& a = window("a", {800, 100, 100, 100});
    StandIn& b = window("b", {300, 300, 100, 100});
    StandIn& c = window("c", {600, 600, 100, 100});
    a.drag({{402, 302}, {401, 301}});
    ASSERT_EQ(a.GlueForm, &b);
    b.drag({{602, 498}, {601, 499}});
    ASSERT_EQ(b.GlueForm, &c);
    ASSERT_EQ(a.bounds(), (TWindowPos{700, 500, 100, 100}));

    c.drag({{702, 602}});
    EXPECT_EQ(c.GlueForm, &a);
    EXPECT_EQ(c.bounds(), (TWindowPos{700, 600, 100, 100}));
    EXPECT_EQ(b.bounds(), (TWindowPos{700, 500, 100, 100}));
    EXPECT_EQ(a.bounds(), (TWindowPos{800, 500, 100, 100}));
    EXPECT_TRUE(a.GlueEnabled && b.GlueEnabled && c.GlueEnabled);
    // Two drag steps of its own and one move as c's follower.
    EXPECT_EQ(b.applied.size(), 3U);
}

// Under the main window, a window glued to a follower is taken along by the
// main window itself (it is not the main window's follower); being moved
// with its snapping on and never moved by the user, it snaps to nothing and
// so comes loose, but ends at the same displacement.
TEST_F(GlueTest, MainWindowTakesSecondLinkAlong) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    StandIn& a = window("a", {300 + kMainW, 300, 100, 100});
    StandIn& b = window("b", {300 + kMainW, 400, 100, 100});
    a.GlueForm = &fm;
    a.GlueOffset = {kMainW, 0};
    b.GlueForm = &a;
    b.GlueOffset = {0, 100};
    fm.drag({{320, 310}});
    EXPECT_EQ(a.bounds().x, 320 + kMainW);
    EXPECT_EQ(a.bounds().y, 310);
    EXPECT_EQ(b.bounds().x, 320 + kMainW);
    EXPECT_EQ(b.bounds().y, 410);
    EXPECT_EQ(a.GlueForm, &fm);
    EXPECT_EQ(b.GlueForm, nullptr);
}

// Until the user moved a window once its Moving flags are all false, so it
// snaps to the work area only.
TEST_F(GlueTest, NoWindowSnapBeforeFirstUserMove) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    StandIn& about = window("fmAbout", {900, 600, kAboutW, kAboutH});
    about.changePosition({300 + kMainW + 3, 302, kAboutW, kAboutH});
    EXPECT_EQ(about.bounds().x, 300 + kMainW + 3);
    EXPECT_EQ(about.bounds().y, 302);
    EXPECT_EQ(about.GlueForm, nullptr);
    // Work-area snapping still applies.
    about.changePosition({kWorkArea.left + 4, 302, kAboutW, kAboutH});
    EXPECT_EQ(about.bounds().x, kWorkArea.left);
    (void)fm;
}

TEST_F(GlueTest, RestoredPositionSnapsToWorkArea) {
    StandIn& fm = window("fm", {356, 231, kMainW, kMainH});
    fm.changePosition({kWorkArea.left + 4, kWorkArea.top + 5, kMainW, kMainH});
    EXPECT_EQ(fm.bounds().x, kWorkArea.left);
    EXPECT_EQ(fm.bounds().y, kWorkArea.top);
    fm.changePosition({kWorkArea.right - kMainW + 2, 500, kMainW, kMainH});
    EXPECT_EQ(fm.bounds().x, kWorkArea.right - kMainW);
}

// The main window snaps to an About window that is not glued to it (hidden
// or not plays no part), but not to one that follows it.
TEST_F(GlueTest, MainSnapsToUngluedAboutOnly) {
    for (const bool glued : {false, true}) {
        TGlueRegistry reg([] { return kWorkArea; });
        StandIn fm(reg, "fm", {300, 300, kMainW, kMainH});
        // Three pixels right of the main window, placed there by the program.
        StandIn about(reg, "fmAbout", {300 + kMainW + 3, 310, kAboutW, kAboutH});
        if (glued) {
            about.GlueForm = &fm;
            about.GlueOffset = {kMainW + 3, 10};
        }
        fm.drag({{330, 300}});
        if (glued) {
            EXPECT_EQ(fm.bounds().x, 330);
            EXPECT_EQ(about.bounds().x, 330 + kMainW + 3);
        } else {
            // About went along by +30 (its own two changes), then the main
            // window closed the 3-pixel gap.
            EXPECT_EQ(about.bounds().x, 300 + kMainW + 3 + 30);
            EXPECT_EQ(fm.bounds().x, about.bounds().x - kMainW);
            EXPECT_EQ(fm.GlueForm, nullptr);
        }
    }
}

// Windows that touch only at a corner share no stretch of edge: within 5
// pixels of the other window's side but with spans that merely meet, the
// window neither snaps sideways nor glues, in any of the four corners.
TEST_F(GlueTest, TouchingOnlyAtACornerNeitherSnapsNorGlues) {
    const TWindowPos other{600, 300, 100, 100};
    struct Case {
        const char* corner;
        int x, y; // this window's 100 x 100 bounds after the drag
    };
    const Case cases[] = {
        // Beside the left or right edge, bottom or top edge on the other's top or bottom.
        {"right edge near left edge, bottom on top", 600 - 100 - 3, 300 - 100},
        {"right edge near left edge, top on bottom", 600 - 100 - 3, 400},
        {"left edge near right edge, bottom on top", 700 + 3, 300 - 100},
        {"left edge near right edge, top on bottom", 700 + 3, 400},
        // Above or below, a side on the other's side.
        {"bottom edge near top edge, right on left", 600 - 100, 300 - 100 - 3},
        {"top edge near bottom edge, left on right", 700, 400 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        TGlueRegistry reg([] { return kWorkArea; });
        StandIn fixed(reg, "fixed", other);
        StandIn w(reg, "w", {100, 600, 100, 100});
        w.drag({{c.x, c.y}});
        EXPECT_EQ(w.bounds(), (TWindowPos{c.x, c.y, 100, 100}));
        EXPECT_EQ(w.GlueForm, nullptr);
    }
}

// Sizing by the right edge only changes the width so that the edge meets
// the other window; the left edge stays.
TEST_F(GlueTest, SizingRightEdgeMeetsNeighbour) {
    StandIn& other = window("other", {600, 300, 100, 100});
    StandIn& w = window("w", {300, 300, 200, 100});
    w.SetMovingEdges(2);
    w.changePosition({300, 300, 296, 100});
    EXPECT_EQ(w.bounds(), (TWindowPos{300, 300, 300, 100}));
    EXPECT_EQ(w.GlueForm, &other);
}

TEST_F(GlueTest, RemovedWindowIsNoLongerFollowed) {
    StandIn& fm = window("fm", {300, 300, kMainW, kMainH});
    auto about =
        std::make_unique<StandIn>(registry, "fmAbout", TWindowPos{716, 300, kAboutW, kAboutH});
    StandIn& follower = window("f", {716, 497, 50, 50});
    follower.GlueForm = about.get();
    about.reset();
    EXPECT_EQ(follower.GlueForm, nullptr);
    EXPECT_EQ(registry.windows().size(), 2U);
    (void)fm;
}

} // namespace
