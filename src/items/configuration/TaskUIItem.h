/*
 * Declares the item of a task, a thin layer that gives CTelvoNamedObject its command table.
 */
#pragma once

#include "items/configuration/NamedObject.h"

/// A stored task.
class CTelvoTaskUIItem : public CovCommandMap<CTelvoTaskUIItem, CTelvoNamedObject> {
public:
    CTelvoTaskUIItem() noexcept;

    static void RegisterCommands(CommandTables& commands);

protected:
    ~CTelvoTaskUIItem() = default;
};
