// ImmediateGui: the engine's immediate-mode GUI pass, for diagnostic tools drawn over the
// game (the debug console). It owns the one GUI context, feeds it the frame's first touch
// and typed text, sizes its font and style for the screen (and builds it again with the
// characters of other scripts that it has been given to draw), and draws what was built over
// the finished screen with the renderer. Coordinates are screen pixels from the top left.
// Nothing is made until the first BeginFrame, and a frame without a BeginFrame costs
// nothing. Main thread, inside the engine's GUI stage.
#pragma once

#include <string_view>

namespace Pellor::ImmediateGui {

// Starts a GUI frame; widgets may be issued until EndFrame. False when one is open already.
bool BeginFrame();
// Ends the frame and draws it over the screen, when the screen was drawn in this frame.
void EndFrame();
// GUI frames built since start: a frame that never called BeginFrame did no GUI work.
int FramesBuilt();
// The factor the style and font are scaled by: 1 on a 450 x 900 screen, more above.
float Scale();

// Text with "<color=NAME>...</color>" spans (a colour name, or #RRGGBB / #RRGGBBAA) shown in
// their colour; other text, unknown colours included, shows as written. Line ends break lines.
void RichText(std::string_view text);
// Text to be drawn: characters beyond the first font's (Latin and the box and arrow symbols),
// Chinese, Japanese and Korean among them, are taken from the fallback faces when the font is
// next built: at the next BeginFrame the first time, then at most every 30 GUI frames.
// RichText and the tools' buttons and text fields pass their text here; up to 8,192 such
// characters are kept. Returns whether any was new.
bool Cover(std::string_view text);
// Whether the font as last built draws the character (false before the first frame).
bool Draws(char32_t c);
// The colour of a markup colour value as 0xAABBGGRR; false when it names none.
bool ParseColor(std::string_view name, unsigned& abgr);

}  // namespace Pellor::ImmediateGui
