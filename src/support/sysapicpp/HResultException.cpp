#include "support/sysapicpp/HResultException.h"

#include "support/Text.h"
#include "support/tessik/StatusBridge.h"
#include "support/tessik/Strings.h"
#include "support/vl/tolk/Utf8.h"

namespace sysapicpp {
namespace {

std::string toUtf8(const std::wstring& text)
{
    std::string bytes(vl::tolk::Utf8LengthOfText(text.c_str()), '\0');
    vl::tolk::WideToUtf8Buffer(text.data(), text.data() + text.size(), bytes.data(), bytes.data() + bytes.size());
    return bytes;
}

} // namespace

HResultException::HResultException(HRESULT result, const SourceLocation& location, const wchar_t* message)
    : m_details{.code = result}, m_wideMessage(orEmpty(message)), m_message(toUtf8(m_wideMessage))
{
    // Without memory for the details the result and the message are still worth throwing.
    if (!Tessik::jsonSetText(&m_details, nullptr))
        return;

    const Tessik::JsonGrowth growth = Tessik::jsonGrowthOf(&m_details);
    Tessik::jsonAddString(m_details.buffer, "file", location.file, growth);
    Tessik::jsonAddInt(m_details.buffer, "line", location.line, growth);
    if (location.component)
        Tessik::jsonAddString(m_details.buffer, "component", location.component, growth);
}

HResultException::HResultException(const HResultException& other)
    : std::exception(other),
      HResultCarrier(other),
      m_details{.code = other.m_details.code},
      m_wideMessage(other.m_wideMessage),
      m_message(other.m_message)
{
    // Not jsonAssign, which would take the buffer away from the source.
    if (other.m_details.buffer)
        Tessik::jsonSetText(&m_details, other.m_details.buffer);
}

HResultException::~HResultException()
{
    m_details.reserve(&m_details, 0);
}

const char* HResultException::GetDetails() const noexcept
{
    return m_details.buffer ? m_details.buffer : "";
}

void ThrowIfFailed(HRESULT result, const SourceLocation& location, const wchar_t* message)
{
    if (FAILED(result))
        throw HResultException(result, location, message);
}

std::wstring errorTextOf(const std::exception& caught, tStatus2& status)
{
    if (const auto* failure = dynamic_cast<const HResultException*>(&caught))
        return status.isError() ? std::wstring() : failure->GetWideMessage();

    const std::string_view message = orEmpty(caught.what());
    std::wstring text;
    Tessik::multiByteToWString(message.data(), message.size(), text, Tessik::StatusBridge(status).record());
    return text;
}

} // namespace sysapicpp
