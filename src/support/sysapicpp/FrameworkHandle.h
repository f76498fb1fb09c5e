#pragma once

#include "support/sysapicpp/Framework.h"
#include "support/sysapicpp/PropertyBagHandle.h"

namespace sysapicpp {

/// One system's framework. Copies share it through its reference count alone, so one may go to another thread.
template <class Bag>
class FrameworkHandle final : public Framework<Bag> {
public:
    using Bags = typename Framework<Bag>::Bags;

    /// The local system's framework.
    FrameworkHandle();
    /// The framework that `object` answers for. Throws UnexpectedException when there is none.
    explicit FrameworkHandle(IUnknown* object);

    IovSysFramework* get() const noexcept { return m_framework.get(); }

    Bag CreatePropertyBag() override;
    Bags GetBagsByValue(OvkWord value) override;
    Bags GetBagsByThreeValues(OvkWord first, OvkWord second, OvkWord third) override;
    Texts GetTextsByValue(OvkWord value) override;
    Bag GetBagByText(const Text& text) override;
    Objects GetObjectsByText(const Text& text) override;
    void RegisterForNotifications(const Text& text, iNotificationCallback& callback) override;
    void UnregisterForNotifications(const Text& text) override;
    HRESULT SendBagAndValues(const Bag& bag, const std::vector<OvkWord>& values, bool flag) override;
    void SendTextAndValue(const Text& text, OvkWord value) override;
    OvkWord GetValue() override;
    TwoTexts GetTwoTextsByTwoTexts(const Text& first, const Text& second) override;
    void Persist(const Bag& bag, bool flag, bool& answer, Text& details) override;
    void SendThreeTexts(const Text& first, const Text& second, const Text& third) override;
    Bag GetBag() override;
    void SendTextAndFlag(const Text& text, bool flag) override;
    Text GetTextByTextAndTwoValues(const Text& text, OvkWord first, OvkWord second) override;
    OvkWord GetValueByThreeTextsAndFlag(const Text& first, const Text& second, bool flag, const Text& third) override;
    void SendThreeTextsAndFlag(const Text& first, const Text& second, bool flag, const Text& third) override;
    void SendTwoTexts(const Text& first, const Text& second) override;
    OvkWord GetValueWithDetails(const Text& text, OvkWord value, Text& details) override;
    void SendFlag(bool flag) override;
    void SendTextWithDetails(const Text& text, Text& details) override;
    Bag GetBagWithDetails(const Text& text, OvkWord first, OvkWord second, Text& details) override;
    Text GetTextWithDetails(const Text& text, OvkWord value, Text& details) override;
    Bags GetBagsByValue3(OvkWord value) override;
    void Import(const Text& text, const Bags& bags, const Bags* otherBags, OvkWord value,
                const std::vector<ovSysImportRecord>& records, bool flag, bool& inAndOut, Bags& rejectedBags) override;
    TwoTexts GetTwoTextsByTwoTextsAndValues(const Text& first, const Text& second, OvkWord firstValue,
                                            OvkWord secondValue) override;
    void SendTextAndValueWithDetails(const Text& text, OvkWord value, Text& details) override;

private:
    CvlComPtr<IovSysFramework> m_framework;
    CvlComPtr<IovSysNotificationHandler> m_notificationHandler; ///< made for the first registration
};

extern template class FrameworkHandle<PropertyBagHandle>;

} // namespace sysapicpp
