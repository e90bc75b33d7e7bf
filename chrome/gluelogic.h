// Snapping and following of glue windows, as plain code over a proposed
// window position. The Qt window class forwards its position changes here;
// tests drive it with stand-in windows and no display.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace chrome::glue {

// Two coordinates are near when they differ by at most this many pixels.
inline constexpr std::uint16_t SnapDistance = 5;

// Proposed or taken window position: left, top, width, height in screen
// pixels, as the platform's position record carries them.
struct WindowPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const WindowPos&, const WindowPos&) = default;
};

// A screen rectangle; right and bottom lie one past the last pixel.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct Offset {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class GlueWindow;

// The program's glue windows in creation order and the work area they snap
// to. Windows add themselves when built and leave when destroyed.
class GlueRegistry {
  public:
    using WorkAreaSource = std::function<ScreenRect()>;

    explicit GlueRegistry(WorkAreaSource workArea);

    void add(GlueWindow* window);
    void remove(GlueWindow* window);
    const std::vector<GlueWindow*>& windows() const { return windows_; }
    ScreenRect workArea() const { return workArea_(); }
    // The first window that calls itself the main window, or none.
    GlueWindow* mainWindow() const;

  private:
    WorkAreaSource workArea_;
    std::vector<GlueWindow*> windows_;
};

// One glue window. A platform window derives from it and supplies its bounds
// and the raw move; every position change then runs through changePosition.
class GlueWindow {
  public:
    explicit GlueWindow(GlueRegistry& registry);
    virtual ~GlueWindow();
    GlueWindow(const GlueWindow&) = delete;
    GlueWindow& operator=(const GlueWindow&) = delete;

    // The window this window is glued to and follows.
    GlueWindow* GlueForm = nullptr;
    // This window's position minus that of the window it last snapped to.
    Offset GlueOffset;
    // False only while this window is moved as a follower.
    bool GlueEnabled = true;
    bool MovingLeft = false;
    bool MovingRight = false;
    bool MovingTop = false;
    bool MovingBottom = false;

    // Sets the Moving flags from a sizing-edge code; 9 is a move of the whole
    // window, any unknown code clears all four.
    void SetMovingEdges(unsigned code);

    // The snapping: may change the proposed position.
    void windowPosChanging(WindowPos& pos);
    // The followers follow the position taken.
    void windowPosChanged(const WindowPos& pos);

    // The one path of every position change: the changing handler on the
    // proposed position, the raw move to its result, the changed handler.
    void changePosition(WindowPos proposed);
    void setLeft(std::int32_t left);
    void setTop(std::int32_t top);
    void setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    // The window's bounds as they are now.
    virtual WindowPos bounds() const = 0;
    // The main window is the one named "fm".
    virtual bool isMain() const = 0;

  protected:
    // Moves the platform window without any notification of its own.
    virtual void applyBounds(const WindowPos& pos) = 0;

  private:
    // This window, the main window, takes other along as it moves to pos.
    void takeAlong(GlueWindow& other, const WindowPos& pos);

    GlueRegistry& registry_;
};

} // namespace chrome::glue
