#pragma once

// The small fixed palette behind WColors: X(getter, light, dark). Fifteen of
// these carry the values of a semantic role; the other ten have none.

#include "shared/theme/schemes/semantic_colors.h"

#define KORVANE_W_COLORS(X)                     \
    X(fill100, 0xFFFFFFFF, 0xFF161B26)          \
    X(fill200, 0xFFF9F9F9, 0xFF0C111D)          \
    X(fill500, 0xFFE2E2E2, 0xFF272E3C)          \
    X(fillBrand100, 0xFFFAFCFF, 0xFF101D2F)     \
    X(border200, 0xFFD9D9D9, 0xFF2F3441)        \
    X(text100, 0xFF999999, 0xFF73767D)          \
    X(text400, 0xFF0D0D0D, 0xFFFFFFFF)          \
    X(accentBrand100, 0xFFE7F7FE, 0xFF01131C)   \
    X(accentBrand300, 0xFF54B6F8, 0xFF065C98)   \
    X(accentBrand600, 0xFF022131, 0xFF93DBFB)   \
    X(accentDanger100, 0xFFFFE0E0, 0xFF280101)  \
    X(accentDanger300, 0xFFF85454, 0xFF980606)  \
    X(accentDanger600, 0xFF530303, 0xFFFB9393)  \
    X(accentWarning100, 0xFFFFEEDB, 0xFF361D02) \
    X(accentWarning300, 0xFFFFB057, 0xFF985106) \
    X(accentWarning400, 0xFFFF8800, 0xFFE67C0A) \
    X(accentWarning600, 0xFF844706, 0xFFFBC993) \
    X(accentCaution100, 0xFFFFF8D6, 0xFF322C01) \
    X(accentCaution300, 0xFFF6D623, 0xFF988706) \
    X(accentCaution600, 0xFF312C02, 0xFFFBEF93) \
    X(accentSuccess400, 0xFF0FB800, 0xFF3FBF08) \
    X(accentUpdate100, 0xFFF5F3FF, 0xFF1A0230)  \
    X(accentUpdate300, 0xFFA020F0, 0xFF7C3AED)  \
    X(accentUpdate600, 0xFF4C1D95, 0xFFD8B4FE)  \
    X(productsZarvixLogo, 0xFFFF1131, 0xFFFF1131)
