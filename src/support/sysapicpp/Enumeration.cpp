#include "support/sysapicpp/Enumeration.h"

#include "support/com/BStr.h"

namespace sysapicpp {
namespace {

template <class Element, class Value, class Adopt>
HRESULT readEach(IovSysEnum<Element>* enumerator, std::vector<Value>& list, Adopt adopt)
{
    if (!enumerator)
        return S_FALSE;

    for (;;) {
        Element element{};
        ULONG fetched = 0;
        if (const HRESULT result = enumerator->Next(1, &element, &fetched); result != S_OK)
            return result;
        list.push_back(adopt(element));
    }
}

} // namespace

HRESULT readAll(IovSysEnumPropertyTag* enumerator, std::vector<ULONG>& tags)
{
    return readEach(enumerator, tags, [](ULONG tag) { return tag; });
}

HRESULT readAll(IovSysEnumString* enumerator, Texts& texts)
{
    return readEach(enumerator, texts, [](BSTR text) { return CvlBStr(text, true).str(); });
}

HRESULT readAll(IovSysEnumObject* enumerator, Objects& objects)
{
    return readEach(enumerator, objects, CvlComPtr<IUnknown>::attach);
}

} // namespace sysapicpp
