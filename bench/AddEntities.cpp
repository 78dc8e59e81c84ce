// Adds entities to a sample installation's TABEMPRESA, so that a run can tick thousands of them; prints
// their codes, separated by commas, for --entidades.
#include "tools/DatabaseWriter.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: lrf-bench-entities DATABASE COUNT\n", stderr);
        return 64;
    }
    try {
        const int count = std::stoi(argv[2]);
        auto db = lrf::tools::DatabaseWriter::Attach(argv[1]);
        std::vector<lrf::tools::Row> rows;
        std::string codes;
        // Above the sample's own codes, so that they do not clash.
        for (int k = 1; k <= count; ++k) {
            const std::string code = std::to_string(100000 + k);
            rows.push_back({code, "ENTIDADE " + code});
            codes += (k == 1 ? "" : ",") + code;
        }
        db.ExecuteRows("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)", rows);
        std::puts(codes.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lrf-bench-entities: %s\n", error.what());
        return 1;
    }
}
