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
struct TWindowPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const TWindowPos&, const TWindowPos&) = default;
};

// A screen rectangle; right and bottom lie one past the last pixel.
struct TScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct TOffset {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class TGlueWindow;

// The program's glue windows in creation order and the work area they snap
// to. Windows add themselves when built and leave when destroyed.
class TGlueRegistry {
  public:
    using TWorkAreaSource = std::function<TScreenRect()>;

    explicit TGlueRegistry(TWorkAreaSource workArea);

    void add(TGlueWindow* window);
    void remove(TGlueWindow* window);
    const std::vector<TGlueWindow*>& windows() const { return windows_; }
    TScreenRect workArea() const { return workArea_(); }
    // The first window that calls itself the main window, or none.
    TGlueWindow* mainWindow() const;

  private:
    TWorkAreaSource workArea_;
    std::vector<TGlueWindow*> windows_;
};

// One glue window. A platform window derives from it and supplies its bounds
// and the raw move; every position change then runs through changePosition.
class TGlueWindow {
  public:
    explicit TGlueWindow(TGlueRegistry& registry);
    virtual ~TGlueWindow();
    TGlueWindow(const TGlueWindow&) = delete;
    TGlueWindow& operator=(const TGlueWindow&) = delete;

    // The window this window is glued to and follows.
    TGlueWindow* GlueForm = nullptr;
    // This window's position minus that of the window it last snapped to.
    TOffset GlueOffset;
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
    void windowPosChanging(TWindowPos& pos);
    // The followers follow the position taken.
    void windowPosChanged(const TWindowPos& pos);

    // The one path of every position change: the changing handler on the
    // proposed position, the raw move to its result, the changed handler.
    void changePosition(TWindowPos proposed);
    void setLeft(std::int32_t left);
    void setTop(std::int32_t top);
    void setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    // The window's bounds as they are now.
    virtual TWindowPos bounds() const = 0;
    // The main window is the one named "fm".
    virtual bool isMain() const = 0;

  protected:
    // Moves the platform window without any notification of its own.
    virtual void applyBounds(const TWindowPos& pos) = 0;

  private:
    // This window, the main window, takes other along as it moves to pos.
    void takeAlong(TGlueWindow& other, const TWindowPos& pos);

    TGlueRegistry& registry_;
};

} // namespace chrome::glue
