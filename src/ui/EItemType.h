#pragma once
// What a list entry shows, and which table the coin-unlock dialog looks an item up in.

enum EItemType : int {
    ITEM_TYPE_PROPS = 1,
    ITEM_TYPE_DECORATION = 2,
};
