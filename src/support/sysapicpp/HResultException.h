#pragma once

#include "sdk/SystemApi.h"
#include "sdk/driver/Status.h"
#include "support/Component.h"
#include "support/com/ComPtr.h"
#include "support/tessik/JsonWriter.h"

#include <exception>
#include <string>
#include <vector>

namespace sysapicpp {

/// The place of a failure.
struct SourceLocation {
    const char* file;
    std::int32_t line;
    const char* component = kStatusComponent; ///< may be null
};

/// A failed call of the system-configuration API.
class HResultException : public virtual std::exception, public HResultCarrier {
public:
    HResultException(HRESULT result, const SourceLocation& location, const wchar_t* message = nullptr);
    HResultException(const HResultException& other);
    HResultException& operator=(const HResultException&) = delete;
    ~HResultException() override;

    /// The place of the failure, as a JSON object. Empty when there was no memory for it.
    virtual const char* GetDetails() const noexcept;

    /// The message as it was given. This is the one to show: what() is UTF-8, not ANSI.
    const std::wstring& GetWideMessage() const noexcept { return m_wideMessage; }

    const char* what() const noexcept override { return m_message.c_str(); }
    HRESULT result() const noexcept override { return m_details.code; }

private:
    Tessik::JsonWriter m_details;
    std::wstring m_wideMessage;
    std::string m_message;
};

template <HRESULT Result>
class FixedResultException : public HResultException {
public:
    explicit FixedResultException(const SourceLocation& location) : HResultException(Result, location) {}
};

using FailException = FixedResultException<E_FAIL>;
using UnexpectedException = FixedResultException<E_UNEXPECTED>;
using InvalidArgException = FixedResultException<E_INVALIDARG>;

class ImportException : public HResultException {
public:
    using Bags = std::vector<CvlComPtr<IovSysPropertyBag>>;

    ImportException(HRESULT result, const SourceLocation& location, Bags rejectedBags)
        // NOLINTNEXTLINE(bugprone-throw-keyword-missing): it takes the base for a temporary
        : HResultException(result, location), m_rejectedBags(std::move(rejectedBags))
    {}

    const Bags& GetRejectedBags() const noexcept { return m_rejectedBags; }

private:
    Bags m_rejectedBags;
};

void ThrowIfFailed(HRESULT result, const SourceLocation& location, const wchar_t* message = nullptr);

/// The text to report for a caught exception: an HResultException's message as it was given, any other's what()
/// widened from the ANSI code page. A conversion that fails says so in `status`; after an error the text is empty.
std::wstring errorTextOf(const std::exception& caught, tStatus2& status);

} // namespace sysapicpp
