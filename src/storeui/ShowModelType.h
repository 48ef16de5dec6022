#pragma once

// The store list modes: the grid page's list mode and the model tiles' display mode.
enum ShowModelType
{
    eShowAllModel = 1,
    eShowRecommendModel = 2,
    eShowShopCarModel = 3,
    eShowDiffTypeModel = 4,
    eShowFavoriteModel = 5,
    eShowBuyedModel = 6,
    eShowSearchModel = 7,
};
