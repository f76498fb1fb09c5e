#pragma once

#include "standins/vlsysapi/SystemApi.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

#include <deque>

/// Gives its elements one at a time, and then `ending`.
template <class Element, class Held>
class ScriptedEnum : public CVLComObjectRoot, public IovSysEnum<Element> {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysEnum<Element>>(); }

    ScriptedEnum(std::deque<Held> elements, HRESULT ending) : m_elements(std::move(elements)), m_ending(ending) {}

    STDMETHODIMP Next(ULONG, Element* element, ULONG*) noexcept override
    {
        if (m_elements.empty())
            return m_ending;
        const ScopeExit advance([this] { m_elements.pop_front(); });
        return handOut(m_elements.front(), element);
    }

    STDMETHODIMP Skip(ULONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Reset() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IovSysEnum<Element>**) noexcept override { return E_NOTIMPL; }

private:
    std::deque<Held> m_elements;
    const HRESULT m_ending;
};

inline CvlComPtr<IovSysEnumString> threeTexts(HRESULT ending = S_FALSE)
{
    return CVLComObject<ScriptedEnum<BSTR, std::wstring>>::CreateAddRefed(std::deque<std::wstring>{L"x", L"y", L"z"},
                                                                          ending);
}

/// A framework of the latest version, which notes its last call and fills every out-parameter.
class ScriptedFramework : public CVLComObjectRoot, public IovSysFramework4, public IovSysFrameworkExtension {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovSysFramework4, IovSysFramework3, IovSysFramework2, IovSysFramework,
                                  IovSysFrameworkExtension>();
    }

    HRESULT result = S_OK;
    HRESULT enumeratorEnding = S_FALSE;
    CvlComPtr<IovSysPropertyBag> bag; ///< the one to hand out; a list has it twice

    std::string lastCall; ///< the name and the in-parameters
    CvlComPtr<IovSysNotificationHandler> handler;
    void* callback = nullptr;

    STDMETHODIMP GetBagsByValue(OvkWord a, IovSysEnumObject** b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetBagsByThreeValues(OvkWord a, OvkWord b, OvkWord c, IovSysEnumObject** d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP GetTextsByValue(OvkWord a, IovSysEnumString** b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetBagByText(LPCWSTR a, IUnknown** b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetObjectsByText(LPCWSTR a, IovSysEnumObject** b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP RegisterForNotifications(LPCWSTR a, IovSysNotificationHandler* b, void* c) noexcept override
    {
        return answer(__func__, a, b, c);
    }
    STDMETHODIMP SendBagAndValues(IovSysPropertyBag* a, ULONG b, const OvkWord* c, BOOL d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP CreatePropertyBag(IUnknown** a) noexcept override { return answer(__func__, a); }
    STDMETHODIMP SendTextAndValue(LPCWSTR a, OvkWord b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetValue(OvkWord* a) noexcept override { return answer(__func__, a); }
    STDMETHODIMP GetTwoTextsByTwoTexts(LPCWSTR a, LPCWSTR b, BSTR* c, BSTR* d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP Persist(IovSysPropertyBag* a, BOOL b, BOOL* c, BSTR* d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP SendThreeTexts(LPCWSTR a, LPCWSTR b, LPCWSTR c) noexcept override { return answer(__func__, a, b, c); }
    STDMETHODIMP GetBag(IUnknown** a) noexcept override { return answer(__func__, a); }
    STDMETHODIMP SendTextAndFlag(LPCWSTR a, BOOL b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetTextByTextAndTwoValues(LPCWSTR a, OvkWord b, OvkWord c, BSTR* d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP GetValueByThreeTextsAndFlag(LPCWSTR a, LPCWSTR b, BOOL c, LPCWSTR d, OvkWord* e) noexcept override
    {
        return answer(__func__, a, b, c, d, e);
    }
    STDMETHODIMP SendThreeTextsAndFlag(LPCWSTR a, LPCWSTR b, BOOL c, LPCWSTR d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP SendTwoTexts(LPCWSTR a, LPCWSTR b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetValueWithDetails(LPCWSTR a, OvkWord b, OvkWord* c, BSTR* d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP SendFlag(BYTE a) noexcept override { return answer(__func__, a); }
    STDMETHODIMP SendTextWithDetails(LPCWSTR a, BSTR* b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP GetBagWithDetails(LPCWSTR a, OvkWord b, OvkWord c, IUnknown** d, BSTR* e) noexcept override
    {
        return answer(__func__, a, b, c, d, e);
    }
    STDMETHODIMP GetTextWithDetails(LPCWSTR a, OvkWord b, BSTR* c, BSTR* d) noexcept override
    {
        return answer(__func__, a, b, c, d);
    }
    STDMETHODIMP GetBagsByValue3(OvkWord a, IovSysEnumObject** b) noexcept override { return answer(__func__, a, b); }
    STDMETHODIMP Import(LPCWSTR a, IovSysPropertyBagCollection* b, IovSysPropertyBagCollection* c, OvkWord d, ULONG e,
                        const ovSysImportRecord* f, BOOL g, BOOL* h, IovSysEnumObject** i) noexcept override
    {
        return answer(__func__, a, b, c, d, e, f, g, h, i);
    }
    STDMETHODIMP GetTwoTextsByTwoTextsAndValues(LPCWSTR a, LPCWSTR b, OvkWord c, OvkWord d, BSTR* e,
                                                BSTR* f) noexcept override
    {
        return answer(__func__, a, b, c, d, e, f);
    }
    STDMETHODIMP SendTextAndValueWithDetails(LPCWSTR a, OvkWord b, BSTR* c) noexcept override
    {
        return answer(__func__, a, b, c);
    }

private:
    template <class... Arguments>
    HRESULT answer(const char* name, Arguments... arguments)
    {
        lastCall = name;
        m_textsGiven = 0;
        (take(arguments), ...);
        return result;
    }

    void note(const std::string& argument) { lastCall += ' ' + argument; }

    void take(std::integral auto number) { note(std::to_string(number)); }
    void take(LPCWSTR text) { note(narrow(text)); }
    void take(const OvkWord* values) { note('*' + std::to_string(*values)); }
    void take(const ovSysImportRecord* records) { take(records->words); }
    void take(IovSysPropertyBag* given) { note(given == bag.get() ? "bag" : "?"); }
    void take(IovSysPropertyBagCollection* bags)
    {
        note(bags ? '#' + std::to_string(standin::sizeOfCollection(*bags)) : "null");
    }
    void take(IovSysNotificationHandler* given) { handler = given; }
    void take(void* given) { callback = given; }

    void take(OvkWord* out) { *out = 42; }
    void take(BOOL* inAndOut) { *inAndOut = !*inAndOut; }
    void take(BSTR* out) { handOut(L"out" + std::to_wstring(++m_textsGiven), out); }
    void take(IUnknown** out) { handOut(bag, out); }
    void take(IovSysEnumString** out) { handOut(threeTexts(enumeratorEnding), out); }
    void take(IovSysEnumObject** out)
    {
        using Held = CvlComPtr<IUnknown>;
        handOut(
            CVLComObject<ScriptedEnum<IUnknown*, Held>>::CreateAddRefed(std::deque<Held>{bag, bag}, enumeratorEnding),
            out);
    }

    int m_textsGiven = 0;
};
