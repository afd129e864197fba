/*
 * Turns text into a run of bar and space widths, one byte per element, counted in modules and
 * starting with a bar. Code 39 frames the characters with '*' symbols and separates them by narrow
 * gaps. Code 128 first builds a list of symbol numbers with a check symbol, then expands it from
 * the width table. The bytes hold small numbers, not digit characters, and text that cannot be
 * encoded throws a ReportError, so no partial code is returned.
 */
#include "BarCode.h"

#include "ReportError.h"

namespace kvl::report {

namespace {

// Bars and spaces of the 107 Code 128 symbols, each 11 modules (the stop 13).
constexpr const char* Code128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// These are symbol numbers and also indexes into Code128, so the order of that table must not
// change.
constexpr int StartB = 104;
constexpr int Stop = 106;

// Code 39: nine elements, bar first, 1 = wide.
struct Code39Symbol {
    char c;
    const char* wide;
};
constexpr Code39Symbol Code39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"}};

// Wide elements are three modules and narrow ones one: '*' gives 1 3 1 1 3 1 3 1 1. A symbol
// starts and ends with a bar, so the gap between two of them keeps bars and spaces alternating.
void AppendCode39(QByteArray& out, char c) {
    for (const Code39Symbol& s : Code39) {
        if (s.c != c)
            continue;
        if (!out.isEmpty())
            out.append(char(1)); // the narrow gap between characters
        for (int i = 0; i < 9; ++i)
            out.append(s.wide[i] == '1' ? char(3) : char(1));
        return;
    }
    throw ReportError(QStringLiteral("Code 39 cannot encode '%1'").arg(QLatin1Char(c)));
}

} // namespace

QByteArray EncodeBarCode(BarCodeKind kind, const QString& text) {
    if (text.isEmpty())
        throw ReportError(QStringLiteral("no text to encode in the bar code"));
    if (text.size() > 200)
        throw ReportError(QStringLiteral("bar code text longer than 200 characters"));
    QByteArray out;
    if (kind == BarCodeKind::Code39) {
        AppendCode39(out, '*');
        for (const QChar ch : text) {
            // Lower case is folded to upper; toLatin1 gives 0 for a character outside Latin-1. A
            // '*' in the text is refused because it would read as the start or stop symbol.
            const char c = ch.toUpper().toLatin1();
            if (c == '*' || c == 0)
                throw ReportError(QStringLiteral("Code 39 cannot encode '%1'").arg(ch));
            AppendCode39(out, c);
        }
        AppendCode39(out, '*');
        return out;
    }
    std::vector<int> symbols{StartB};
    // The start symbol counts once and each character by its position from 1: "AB" has values 33
    // and 34, so 104 + 33 + 68 = 205, and 205 % 103 = 102.
    int check = StartB;
    int position = 1;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // The start symbol selects code set B, where a printable ASCII character has its code less
        // 32 as value.
        if (u < 32 || u > 126)
            throw ReportError(QStringLiteral("Code 128 cannot encode '%1'").arg(ch));
        symbols.push_back(u - 32);
        check += (u - 32) * position++;
    }
    symbols.push_back(check % 103);
    symbols.push_back(Stop);
    // "A" becomes the symbols 104, 33, 34 and 106: 25 elements over 46 modules.
    for (int s : symbols)
        for (const char* p = Code128[s]; *p; ++p)
            out.append(char(*p - '0'));
    return out;
}

} // namespace kvl::report
