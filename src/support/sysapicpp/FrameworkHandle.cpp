#include "support/sysapicpp/FrameworkHandle.h"

#include "support/com/BStr.h"
#include "support/sysapicpp/Enumeration.h"
#include "support/sysapicpp/NotificationHandler.h"

namespace sysapicpp {
namespace {

// The places that the exceptions name are fixed; they do not follow this file.
constexpr const char* kUnit = "sysapicpp/framework/FrameworkHandle";
constexpr SourceLocation kAtInstantiate{kUnit, 33};
constexpr SourceLocation kAtAdopt{kUnit, 73};
constexpr SourceLocation kAtCreatePropertyBag{kUnit, 207};
constexpr SourceLocation kAtGetBagsByValue{kUnit, 222};
constexpr SourceLocation kAtGetBagsByThreeValues{kUnit, 239};
constexpr SourceLocation kAtGetTextsByValue{kUnit, 253};
constexpr SourceLocation kAtGetBagByText{kUnit, 279};
constexpr SourceLocation kAtGetObjectsByText{kUnit, 294};
constexpr SourceLocation kAtRegisterForNotifications{kUnit, 321};
constexpr SourceLocation kAtNoValues{kUnit, 341};
constexpr SourceLocation kAtSendBagAndValues{kUnit, 346};
constexpr SourceLocation kAtSendTextAndValue{kUnit, 354};
constexpr SourceLocation kAtGetValue{kUnit, 360};
constexpr SourceLocation kAtGetTwoTextsByTwoTexts{kUnit, 376};
constexpr SourceLocation kAtPersist{kUnit, 395};
constexpr SourceLocation kAtSendThreeTexts{kUnit, 410};
constexpr SourceLocation kAtGetBag{kUnit, 418};
constexpr SourceLocation kAtSendTextAndFlag{kUnit, 433};
constexpr SourceLocation kAtGetTextByTextAndTwoValues{kUnit, 446};
constexpr SourceLocation kAtGetValueByThreeTextsAndFlag{kUnit, 462};
constexpr SourceLocation kAtSendThreeTextsAndFlag{kUnit, 479};
constexpr SourceLocation kAtSendTwoTexts{kUnit, 491};
constexpr SourceLocation kAtGetValueWithDetails{kUnit, 507};
constexpr SourceLocation kAtSendFlag{kUnit, 515};
constexpr SourceLocation kAtSendTextWithDetails{kUnit, 531};
constexpr SourceLocation kAtGetBagWithDetails{kUnit, 548};
constexpr SourceLocation kAtGetTextWithDetails{kUnit, 577};
constexpr SourceLocation kAtGetBagsByValue3{kUnit, 588};
constexpr SourceLocation kAtImport{kUnit, 658};
constexpr SourceLocation kAtGetTwoTextsByTwoTextsAndValues{kUnit, 680};
constexpr SourceLocation kAtSendTextAndValueWithDetails{kUnit, 697};
constexpr SourceLocation kAtCreateCollection{kUnit, 727};

/// Another of the framework's interfaces.
template <class Interface>
CvlComPtr<Interface> ask(const CvlComPtr<IovSysFramework>& framework, const SourceLocation& location)
{
    CvlComPtr<Interface> found;
    ThrowIfFailed(guarded([&] { found = QueryInterfaceOrThrow<Interface>(framework.get()); }), location);
    return found;
}

/// Makes a call whose last argument receives a details text.
template <class Call>
void callWithDetails(Text& details, const SourceLocation& location, Call call)
{
    CvlBStr text;
    const HRESULT result = call(text.put());
    details = text.view();
    ThrowIfFailed(result, location, text.get());
}

template <class List, class Enumerator>
List listOf(const CvlComPtr<Enumerator>& enumerator, const SourceLocation& location)
{
    List list;
    ThrowIfFailed(readAll(enumerator.get(), list), location);
    return list;
}

template <class Bag>
std::vector<Bag> bagsOf(const Objects& objects)
{
    std::vector<Bag> bags;
    for (const auto& object : objects)
        bags.push_back(Bag::FromObject(object.get()));
    return bags;
}

template <class Bag>
CvlComPtr<IovSysPropertyBagCollection> collectionOf(const std::vector<Bag>& bags)
{
    CvlComPtr<IovSysPropertyBagCollection> collection;
    ThrowIfFailed(vlsysCreatePropertyBagCollection(collection.put()), kAtCreateCollection);
    for (const Bag& bag : bags)
        ThrowIfFailed(collection->Add(bag.get()), kAtCreateCollection);
    return collection;
}

} // namespace

template <class Bag>
FrameworkHandle<Bag>::FrameworkHandle()
{
    ThrowIfFailed(vlsysInstantiateFramework2(1, 0, m_framework.put()), kAtInstantiate);
}

template <class Bag>
FrameworkHandle<Bag>::FrameworkHandle(IUnknown* object) : m_framework(CvlComPtr<IovSysFramework>::query(object))
{
    if (!m_framework)
        throw UnexpectedException(kAtAdopt);
}

template <class Bag>
Bag FrameworkHandle<Bag>::CreatePropertyBag()
{
    CvlComPtr<IUnknown> bag;
    ThrowIfFailed(m_framework->CreatePropertyBag(bag.put()), kAtCreatePropertyBag);
    return Bag::FromObject(bag.get());
}

template <class Bag>
auto FrameworkHandle<Bag>::GetBagsByValue(OvkWord value) -> Bags
{
    CvlComPtr<IovSysEnumObject> bags;
    ThrowIfFailed(m_framework->GetBagsByValue(value, bags.put()), kAtGetBagsByValue);
    return bagsOf<Bag>(listOf<Objects>(bags, kAtGetBagsByValue));
}

template <class Bag>
auto FrameworkHandle<Bag>::GetBagsByThreeValues(OvkWord first, OvkWord second, OvkWord third) -> Bags
{
    CvlComPtr<IovSysEnumObject> bags;
    ThrowIfFailed(m_framework->GetBagsByThreeValues(first, second, third, bags.put()), kAtGetBagsByThreeValues);
    return bagsOf<Bag>(listOf<Objects>(bags, kAtGetBagsByThreeValues));
}

template <class Bag>
Texts FrameworkHandle<Bag>::GetTextsByValue(OvkWord value)
{
    CvlComPtr<IovSysEnumString> texts;
    ThrowIfFailed(m_framework->GetTextsByValue(value, texts.put()), kAtGetTextsByValue);
    return listOf<Texts>(texts, kAtGetTextsByValue);
}

template <class Bag>
Bag FrameworkHandle<Bag>::GetBagByText(const Text& text)
{
    CvlComPtr<IUnknown> bag;
    ThrowIfFailed(m_framework->GetBagByText(text.c_str(), bag.put()), kAtGetBagByText);
    return Bag::FromObject(bag.get());
}

template <class Bag>
Objects FrameworkHandle<Bag>::GetObjectsByText(const Text& text)
{
    CvlComPtr<IovSysEnumObject> objects;
    ThrowIfFailed(m_framework->GetObjectsByText(text.c_str(), objects.put()), kAtGetObjectsByText);
    return listOf<Objects>(objects, kAtGetObjectsByText);
}

template <class Bag>
void FrameworkHandle<Bag>::RegisterForNotifications(const Text& text, iNotificationCallback& callback)
{
    if (!m_notificationHandler)
        m_notificationHandler = CVLComObject<CovNotificationHandler>::CreateAddRefed();
    ThrowIfFailed(m_framework->RegisterForNotifications(text.c_str(), m_notificationHandler.get(), &callback),
                  kAtRegisterForNotifications);
}

template <class Bag>
void FrameworkHandle<Bag>::UnregisterForNotifications(const Text& text)
{
    m_framework->RegisterForNotifications(text.c_str(), nullptr, nullptr);
}

template <class Bag>
HRESULT FrameworkHandle<Bag>::SendBagAndValues(const Bag& bag, const std::vector<OvkWord>& values, bool flag)
{
    if (values.empty())
        throw InvalidArgException(kAtNoValues);
    const HRESULT result = m_framework->SendBagAndValues(bag.get(), values.size(), values.data(), flag);
    ThrowIfFailed(result, kAtSendBagAndValues);
    return result;
}

template <class Bag>
void FrameworkHandle<Bag>::SendTextAndValue(const Text& text, OvkWord value)
{
    ThrowIfFailed(m_framework->SendTextAndValue(text.c_str(), value), kAtSendTextAndValue);
}

template <class Bag>
OvkWord FrameworkHandle<Bag>::GetValue()
{
    OvkWord answer = 0;
    ThrowIfFailed(m_framework->GetValue(&answer), kAtGetValue);
    return answer;
}

template <class Bag>
TwoTexts FrameworkHandle<Bag>::GetTwoTextsByTwoTexts(const Text& first, const Text& second)
{
    CvlBStr firstAnswer;
    CvlBStr secondAnswer;
    ThrowIfFailed(
        m_framework->GetTwoTextsByTwoTexts(first.c_str(), second.c_str(), firstAnswer.put(), secondAnswer.put()),
        kAtGetTwoTextsByTwoTexts);
    return {firstAnswer.str(), secondAnswer.str()};
}

template <class Bag>
void FrameworkHandle<Bag>::Persist(const Bag& bag, bool flag, bool& answer, Text& details)
{
    BOOL given = FALSE;
    callWithDetails(details, kAtPersist, [&](BSTR* out) { return m_framework->Persist(bag.get(), flag, &given, out); });
    answer = given != FALSE;
}

template <class Bag>
void FrameworkHandle<Bag>::SendThreeTexts(const Text& first, const Text& second, const Text& third)
{
    ThrowIfFailed(m_framework->SendThreeTexts(first.c_str(), second.c_str(), third.c_str()), kAtSendThreeTexts);
}

template <class Bag>
Bag FrameworkHandle<Bag>::GetBag()
{
    CvlComPtr<IUnknown> bag;
    ThrowIfFailed(m_framework->GetBag(bag.put()), kAtGetBag);
    return Bag::FromObject(bag.get());
}

template <class Bag>
void FrameworkHandle<Bag>::SendTextAndFlag(const Text& text, bool flag)
{
    ThrowIfFailed(m_framework->SendTextAndFlag(text.c_str(), flag), kAtSendTextAndFlag);
}

template <class Bag>
Text FrameworkHandle<Bag>::GetTextByTextAndTwoValues(const Text& text, OvkWord first, OvkWord second)
{
    CvlBStr answer;
    ThrowIfFailed(m_framework->GetTextByTextAndTwoValues(text.c_str(), first, second, answer.put()),
                  kAtGetTextByTextAndTwoValues);
    return answer.str();
}

template <class Bag>
OvkWord FrameworkHandle<Bag>::GetValueByThreeTextsAndFlag(const Text& first, const Text& second, bool flag,
                                                          const Text& third)
{
    OvkWord answer = 0;
    ThrowIfFailed(m_framework->GetValueByThreeTextsAndFlag(first.c_str(), second.c_str(), flag, third.c_str(), &answer),
                  kAtGetValueByThreeTextsAndFlag);
    return answer;
}

template <class Bag>
void FrameworkHandle<Bag>::SendThreeTextsAndFlag(const Text& first, const Text& second, bool flag, const Text& third)
{
    ThrowIfFailed(m_framework->SendThreeTextsAndFlag(first.c_str(), second.c_str(), flag, third.c_str()),
                  kAtSendThreeTextsAndFlag);
}

template <class Bag>
void FrameworkHandle<Bag>::SendTwoTexts(const Text& first, const Text& second)
{
    ThrowIfFailed(m_framework->SendTwoTexts(first.c_str(), second.c_str()), kAtSendTwoTexts);
}

template <class Bag>
OvkWord FrameworkHandle<Bag>::GetValueWithDetails(const Text& text, OvkWord value, Text& details)
{
    OvkWord answer = 0;
    callWithDetails(details, kAtGetValueWithDetails,
                    [&](BSTR* out) { return m_framework->GetValueWithDetails(text.c_str(), value, &answer, out); });
    return answer;
}

template <class Bag>
void FrameworkHandle<Bag>::SendFlag(bool flag)
{
    ThrowIfFailed(m_framework->SendFlag(flag), kAtSendFlag);
}

template <class Bag>
void FrameworkHandle<Bag>::SendTextWithDetails(const Text& text, Text& details)
{
    const auto framework = ask<IovSysFramework2>(m_framework, kAtSendTextWithDetails);
    callWithDetails(details, kAtSendTextWithDetails,
                    [&](BSTR* out) { return framework->SendTextWithDetails(text.c_str(), out); });
}

template <class Bag>
Bag FrameworkHandle<Bag>::GetBagWithDetails(const Text& text, OvkWord first, OvkWord second, Text& details)
{
    const auto framework = ask<IovSysFramework2>(m_framework, kAtGetBagWithDetails);
    CvlComPtr<IUnknown> bag;
    callWithDetails(details, kAtGetBagWithDetails, [&](BSTR* out) {
        return framework->GetBagWithDetails(text.c_str(), first, second, bag.put(), out);
    });
    return Bag::FromObject(bag.get());
}

template <class Bag>
Text FrameworkHandle<Bag>::GetTextWithDetails(const Text& text, OvkWord value, Text& details)
{
    const auto framework = ask<IovSysFramework2>(m_framework, kAtGetTextWithDetails);
    CvlBStr answer;
    callWithDetails(details, kAtGetTextWithDetails,
                    [&](BSTR* out) { return framework->GetTextWithDetails(text.c_str(), value, answer.put(), out); });
    return answer.str();
}

template <class Bag>
auto FrameworkHandle<Bag>::GetBagsByValue3(OvkWord value) -> Bags
{
    const auto framework = ask<IovSysFramework3>(m_framework, kAtGetBagsByValue3);
    CvlComPtr<IovSysEnumObject> bags;
    ThrowIfFailed(framework->GetBagsByValue3(value, bags.put()), kAtGetBagsByValue3);
    return bagsOf<Bag>(listOf<Objects>(bags, kAtGetBagsByValue3));
}

template <class Bag>
void FrameworkHandle<Bag>::Import(const Text& text, const Bags& bags, const Bags* otherBags, OvkWord value,
                                  const std::vector<ovSysImportRecord>& records, bool flag, bool& inAndOut,
                                  Bags& rejectedBags)
{
    const auto framework = ask<IovSysFramework3>(m_framework, kAtImport);
    const auto collection = collectionOf(bags);
    const auto otherCollection = otherBags ? collectionOf(*otherBags) : nullptr;

    BOOL exchanged = inAndOut;
    CvlComPtr<IovSysEnumObject> rejected;
    const HRESULT result = framework->Import(text.c_str(), collection.get(), otherCollection.get(), value,
                                             records.size(), records.data(), flag, &exchanged, rejected.put());
    inAndOut = exchanged != FALSE;

    // The reason for a refusal matters more than a flaw in the list of what was refused.
    Objects objects;
    const HRESULT listed = readAll(rejected.get(), objects);
    rejectedBags = bagsOf<Bag>(objects);
    if (FAILED(result))
        throw ImportException(result, kAtImport, ImportException::Bags(objects.begin(), objects.end()));
    ThrowIfFailed(listed, kAtImport);
}

template <class Bag>
TwoTexts FrameworkHandle<Bag>::GetTwoTextsByTwoTextsAndValues(const Text& first, const Text& second, OvkWord firstValue,
                                                              OvkWord secondValue)
{
    const auto framework = ask<IovSysFramework4>(m_framework, kAtGetTwoTextsByTwoTextsAndValues);
    CvlBStr firstAnswer;
    CvlBStr secondAnswer;
    ThrowIfFailed(framework->GetTwoTextsByTwoTextsAndValues(first.c_str(), second.c_str(), firstValue, secondValue,
                                                            firstAnswer.put(), secondAnswer.put()),
                  kAtGetTwoTextsByTwoTextsAndValues);
    return {firstAnswer.str(), secondAnswer.str()};
}

template <class Bag>
void FrameworkHandle<Bag>::SendTextAndValueWithDetails(const Text& text, OvkWord value, Text& details)
{
    const auto framework = ask<IovSysFrameworkExtension>(m_framework, kAtSendTextAndValueWithDetails);
    callWithDetails(details, kAtSendTextAndValueWithDetails,
                    [&](BSTR* out) { return framework->SendTextAndValueWithDetails(text.c_str(), value, out); });
}

template class FrameworkHandle<PropertyBagHandle>;

} // namespace sysapicpp
