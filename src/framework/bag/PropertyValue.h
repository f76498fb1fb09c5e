#pragma once

#include "sdk/sysapi/PropertyBag.h"
#include "support/com/BStr.h"

/// A value in a property bag. Its class decides which operations may read and overwrite it.
class CovPropertyValue {
public:
    virtual ~CovPropertyValue() = default;

    ovSysPropertyType type() const noexcept { return m_type; }

protected:
    explicit CovPropertyValue(ovSysPropertyType type) noexcept : m_type(type) {}

private:
    const ovSysPropertyType m_type;
};

template <class T>
class CovTemplatePropertyValue final : public CovPropertyValue {
public:
    CovTemplatePropertyValue(ovSysPropertyType type, T value) noexcept
        : CovPropertyValue(type), m_value(std::move(value))
    {}

    const T& value() const noexcept { return m_value; }

private:
    const T m_value;
};
