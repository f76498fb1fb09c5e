/*
 * Declares the item of a scale, which adds a command table to the shared named-object behaviour.
 */
#pragma once

#include "items/configuration/NamedObject.h"

/// A stored scale.
class CTelvoScaleUIItem : public CovCommandMap<CTelvoScaleUIItem, CTelvoNamedObject> {
public:
    CTelvoScaleUIItem() noexcept;

    static void RegisterCommands(CommandTables& commands);

protected:
    ~CTelvoScaleUIItem() = default;
};
