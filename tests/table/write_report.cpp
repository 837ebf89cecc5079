// Writes the calculation report of a load table file as a .docx, for the
// check with a real reader (check_report_docx.py):
//   write_report TABLE.csv REPORT.docx [DECIMALS]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>

#include "ansi_decoder.h"
#include "docx.h"
#include "report.h"
#include "table_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: write_report TABLE.csv REPORT.docx [DECIMALS]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = tarquel::ReadTableFile(bytes, tarquel::testing_file::Ansi936ToUtf8);
    if (const auto* error = std::get_if<tarquel::ReadError>(&read)) {
        std::cerr << tarquel::Message(*error) << "\n";
        return 1;
    }
    // A negative number of decimals: the full values.
    const int places = argc > 3 ? std::atoi(argv[3]) : 2;
    const std::optional<int> decimals = places < 0 ? std::nullopt : std::optional<int>(places);
    const std::string docx = tarquel::WriteDocx(tarquel::BuildReport(std::get<tarquel::TableFile>(read).table, decimals));
    std::ofstream out(argv[2], std::ios::binary);
    out << docx;
    return out ? 0 : 1;
}
