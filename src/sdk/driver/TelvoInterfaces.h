#pragma once

// The interfaces that the module's device items offer to other components of the explorer.

#include "sdk/Platform.h"

/// On entry the code seeds the operation's status. The caller owns the two texts afterwards.
struct tTelvoCallerStatus {
    std::uint32_t size = sizeof(tTelvoCallerStatus);
    std::int32_t code = 0;
    BSTR description = nullptr;
    BSTR report = nullptr;
};
static_assert(sizeof(tTelvoCallerStatus) == 16 && offsetof(tTelvoCallerStatus, code) == 4 &&
              offsetof(tTelvoCallerStatus, description) == 8 && offsetof(tTelvoCallerStatus, report) == 12);

/// The outcome of a job. Its texts are freed as soon as it has been reported, so receivers copy what they keep.
struct tTelvoAsyncJobResult {
    std::uint32_t size = sizeof(tTelvoAsyncJobResult);
    GUID jobId{};
    BSTR resultText = nullptr;
    std::int32_t code = 0;
    BSTR description = nullptr;
    BSTR report = nullptr;
};
static_assert(sizeof(tTelvoAsyncJobResult) == 36 && offsetof(tTelvoAsyncJobResult, jobId) == 4 &&
              offsetof(tTelvoAsyncJobResult, resultText) == 20 && offsetof(tTelvoAsyncJobResult, code) == 24 &&
              offsetof(tTelvoAsyncJobResult, description) == 28 && offsetof(tTelvoAsyncJobResult, report) == 32);

/// The result type under which the host is given a tTelvoAsyncJobResult.
inline constexpr DWORD kTelvoAsyncJobResultType = 1224;

struct ITelvoSDCAttrib : IUnknown {
    STDMETHOD(GetSDCClassAttributeBool)
    (GUID deviceClass, std::uint32_t attribute, BOOL* value, tTelvoCallerStatus* status) noexcept = 0;
};
template <>
inline constexpr IID iidOf<ITelvoSDCAttrib> = "{30DD373B-245A-4377-A0D7-91AA26BA79E7}"_guid;

struct ITelvoHelpUtils : IUnknown {
    STDMETHOD(GetHelpTopicPath)(const wchar_t* topic, BSTR* path, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(ShowHelpTopic)(const wchar_t* topic, tTelvoCallerStatus* status) noexcept = 0;
};
template <>
inline constexpr IID iidOf<ITelvoHelpUtils> = "{E6B18325-B767-44E9-A2A4-9F73AB4D316E}"_guid;

struct ITelvoZELQSync : IUnknown {
    STDMETHOD(GetSyncConnections)(BSTR* connections, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(AddSyncConnections)(const wchar_t* connections, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(RemoveSyncConnections)(const wchar_t* connections, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(StartSyncAutoConfigure)(GUID* jobId, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(StartSyncVerifyConnections)(GUID* jobId, tTelvoCallerStatus* status) noexcept = 0;
    STDMETHOD(CancelSyncJob)(GUID jobId, tTelvoCallerStatus* status) noexcept = 0;
};
template <>
inline constexpr IID iidOf<ITelvoZELQSync> = "{00094548-3C94-40A2-8DBD-B2C85AA41323}"_guid;
