// The twelve page classes of the wording library window, one per text kind: each is its generated
// layout (resource "tabText_Page<n>") with the behaviour of the page family (wording_page.h).
#pragma once

#include "wording/wording_page.h"
#include "wording/tabtext_page1_vo.h"
#include "wording/tabtext_page2_vo.h"
#include "wording/tabtext_page3_vo.h"
#include "wording/tabtext_page4_vo.h"
#include "wording/tabtext_page5_vo.h"
#include "wording/tabtext_page6_vo.h"
#include "wording/tabtext_page7_vo.h"
#include "wording/tabtext_page8_vo.h"
#include "wording/tabtext_page9_vo.h"
#include "wording/tabtext_page10_vo.h"
#include "wording/tabtext_page11_vo.h"
#include "wording/tabtext_page12_vo.h"

namespace mv {

using TABTEXT_PAGE1 = TabTextPage<TABTEXT_PAGE1_VO, 1>;
using TABTEXT_PAGE2 = TabTextPage<TABTEXT_PAGE2_VO, 2>;
using TABTEXT_PAGE3 = TabTextPage<TABTEXT_PAGE3_VO, 3>;
using TABTEXT_PAGE4 = TabTextPage<TABTEXT_PAGE4_VO, 4>;
using TABTEXT_PAGE5 = TabTextPage<TABTEXT_PAGE5_VO, 5>;
using TABTEXT_PAGE6 = TabTextPage<TABTEXT_PAGE6_VO, 6>;
using TABTEXT_PAGE7 = TabTextPage<TABTEXT_PAGE7_VO, 7>;
using TABTEXT_PAGE8 = TabTextPage<TABTEXT_PAGE8_VO, 8>;
using TABTEXT_PAGE9 = TabTextPage<TABTEXT_PAGE9_VO, 9>;
using TABTEXT_PAGE10 = TabTextPage<TABTEXT_PAGE10_VO, 10>;
using TABTEXT_PAGE11 = TabTextPage<TABTEXT_PAGE11_VO, 11>;
using TABTEXT_PAGE12 = TabTextPageTwelve<TABTEXT_PAGE12_VO>;

}  // namespace mv
