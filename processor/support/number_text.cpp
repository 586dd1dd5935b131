#include "processor/support/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavrel
{

namespace
{
    // Halfway between the largest float and the next power of two: anything below rounds
    // to a finite float. The largest float's shortest texts lie a little above it (our
    // own writers' among them), so "beyond" starts where rounding to float overflows.
    constexpr double floatOverflow = 0x1.ffffffp127;
    static_assert (floatOverflow > (double) std::numeric_limits<float>::max());
}

std::optional<double> numberIn (std::string_view text)
{
    constexpr std::string_view blanks { " \t\n\v\f\r" };
    const auto first = text.find_first_not_of (blanks);
    text = first == std::string_view::npos ? std::string_view() : text.substr (first, text.find_last_not_of (blanks) + 1 - first);
    if (text.starts_with ('+'))
        text.remove_prefix (1);
    double value = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        return 0.0;
    if (error != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<double> numberIn (const juce::String& text)
{
    return numberIn (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

std::optional<float> floatIn (const juce::String& text)
{
    const auto value = numberIn (text);
    if (! value || std::abs (*value) >= floatOverflow)
        return std::nullopt;
    return (float) *value;
}

int clampedInteger (double value, int low, int high) noexcept
{
    return (int) std::clamp (value, (double) low, (double) high);
}

} // namespace tavrel
