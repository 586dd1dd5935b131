#pragma once

// The 38 factory presets as the instrument ships them: each a file name (without the
// extension) and its XML text with LF line ends, in the order of the factory table.

#include <span>
#include <string_view>

namespace tavrel
{

struct FactoryPreset
{
    std::string_view fileName;
    std::string_view text;
};

std::span<const FactoryPreset> factoryPresets() noexcept;

} // namespace tavrel
