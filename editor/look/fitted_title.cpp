/*
 * Measures a title at falling heights until its width fits.
 */
#include "editor/look/fitted_title.h"

#include "editor/look/fonts.h"

namespace tavrel
{

float fittedTitleHeight (const juce::String& title, float largest, float smallest, float width)
{
    float height = largest;
    // The smallest height is returned unmeasured: from 30 down to 27, widths are taken at 30, 29
    // and 28 only.
    while (height > smallest && titleFont (height).getStringWidthFloat (title) > width)
        height -= 1.0f;
    return height;
}

} // namespace tavrel
