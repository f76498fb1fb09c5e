#pragma once

// The driver returns lists by calling back. These collect what it reports.

#include "sdk/driver/Configuration.h"
#include "support/Boundary.h"
#include "support/Text.h"
#include "surroundings/driver/Status.h"

#include <string>
#include <vector>

/// What every adder does: nothing after an error, and no exception into the driver.
template <class T>
class tItemAdderBase : public nVLDPAI100::iItemAdder<T> {
public:
    void add(T item, tStatus2& status) noexcept final
    {
        if (!status.isError() && FAILED(guarded([&] { store(item); })))
            setStatus(status, kStatusOutOfMemory, StatusOrigin("DaqItemAdder"));
    }

private:
    virtual void store(T item) = 0;
};

/// Keeps the last text.
class tWCharItemAdder final : public tItemAdderBase<const wchar_t*> {
public:
    const std::wstring& text() const noexcept { return m_text; }

private:
    void store(const wchar_t* item) override { m_text = orEmpty(item); }

    std::wstring m_text;
};

/// Appends to the caller's vector.
class tWCharArrayItemAdder final : public tItemAdderBase<const wchar_t*> {
public:
    explicit tWCharArrayItemAdder(std::vector<std::wstring>& texts) noexcept : m_texts(texts) {}

private:
    void store(const wchar_t* item) override { m_texts.emplace_back(orEmpty(item)); }

    std::vector<std::wstring>& m_texts;
};

/// Appends to the caller's vector.
template <class T>
class tNumericArrayItemAdder final : public tItemAdderBase<T> {
public:
    explicit tNumericArrayItemAdder(std::vector<T>& values) noexcept : m_values(values) {}

private:
    void store(T item) override { m_values.push_back(item); }

    std::vector<T>& m_values;
};

using tSSRawGUIDItemAdder = tNumericArrayItemAdder<tSSRawGUID>;
