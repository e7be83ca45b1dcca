// The picture formats a page is drawn into.
#pragma once

enum class PageFormat { Png, Pdf, Svg };
