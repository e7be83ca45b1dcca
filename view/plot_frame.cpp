#include "view/plot_frame.h"

#include "platform/text_scan.h"

std::vector<std::string> WrapWords(CDC* pDC, const std::string& text, int width) {
    std::vector<std::string> lines(1);
    for (const std::string& word : SplitAt(text, ' ')) {
        const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && pDC->GetTextExtent(longer).cx > width) {
            lines.push_back(word);
        } else {
            lines.back() = longer;
        }
    }
    return lines;
}
