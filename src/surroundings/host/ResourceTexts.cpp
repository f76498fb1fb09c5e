#include "surroundings/host/ResourceTexts.h"

#include "framework/provider/Resources.h"

namespace {

/// Not printf: a translation whose specifier is wrong must not be able to make it read an argument it has not got.
std::wstring substitute(std::wstring text, std::wstring_view specifier, std::wstring_view argument)
{
    if (const std::size_t position = text.find(specifier); position != std::wstring::npos)
        text.replace(position, specifier.size(), argument);
    return text;
}

} // namespace

std::wstring formatResourceText(int id, std::wstring_view argument)
{
    return substitute(LoadProviderString(id), L"%s", argument);
}

std::wstring formatResourceText(int id, std::int32_t argument)
{
    return substitute(LoadProviderString(id), L"%d", std::to_wstring(argument));
}
