// The text bracket's context, let go of and taken again by the decorated
// text around its own drawing. Internal to the text module.
#pragma once

struct IDirectDrawSurface;

namespace zuFont {

// Deselects and deletes TextFont and releases the bracket's device context.
void CloseTextBracket();
// Creates TextFont from TextLogFont as it stands, obtains the surface's
// device context as TextDC and selects the font.
void OpenTextBracket(IDirectDrawSurface* surface);

}  // namespace zuFont
