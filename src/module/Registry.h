#pragma once

class ItemInfoRegistry;

/// Which class of item the explorer gets for which object. Built on first use; it lasts until the module is unloaded.
const ItemInfoRegistry& itemInfoRegistry();
