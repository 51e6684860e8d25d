// When the face's frames reached the screen, where the window system says
// so: Wayland's presentation feedback. Elsewhere a control has none.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace platform {

struct FramePresented {
    std::uint64_t frame = 0;  // as LastFrame gave it after its commit
    bool discarded = false;   // never shown: hidden, or replaced before a repaint
    // Presented minus committed, on the window system's clock.
    std::chrono::nanoseconds latency{0};
    std::chrono::nanoseconds refresh{0};  // the output's; 0 where unknown
    // Vsync 0x1, the display's clock 0x2, the display told it done 0x4,
    // zero copy 0x8, as the protocol gives them.
    std::uint32_t flags = 0;
};

class Presentation {
public:
    virtual ~Presentation() = default;
    // The frame the control's last RedrawNow committed, numbered from 1.
    virtual std::uint64_t LastFrame() const = 0;
    // What was told of frames since the last call, oldest first.
    virtual std::vector<FramePresented> TakePresented() = 0;
    // The window is hidden or minimised: no frame of it is shown.
    virtual bool Hidden() const = 0;
};

}  // namespace platform
