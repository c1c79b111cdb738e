#pragma once

namespace Brellix {

// Where the first window goes: the size asked for, made smaller (keeping its shape) until the
// window and its frame fit the display's usable area (the screen less panels and docks), and
// placed centred in that area with the frame fully on screen. Pixels of the desktop.
struct WindowPlacement {
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };
    // The frame the window manager draws around the window's drawing area.
    struct Frame {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    // A frame we allow for when the window manager does not tell: a title bar and thin edges.
    static constexpr Frame TypicalFrame{40, 2, 2, 2};

    // `usable` empty (zero size) leaves the size as asked and the position to the system.
    static Box Fit(int width, int height, const Box& usable, const Frame& frame);
};

}  // namespace Brellix
