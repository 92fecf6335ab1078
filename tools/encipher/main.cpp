// quorvel_encipher <plain input> <enciphered output>
// Writes the input through the game's enciphering stream with the build's key.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "util/EncryptedOutputStream.h"
#include "util/Errors.h"

int main(int argc, char** argv) {
    // Exactly two arguments are required; otherwise usage goes to standard error with status 2,
    // kept apart from the status 1 of failures below.
    if (argc != 3) {
        std::cerr << "usage: quorvel_encipher <input> <output>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw quorvel::IOError(std::string(argv[1]) + " (No such file or directory)");
        // The whole input is read before the output is opened, so a failed read throws without
        // creating or truncating the output file.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw quorvel::IOError(std::string("error reading ") + argv[1]);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        if (!out) throw quorvel::IOError(std::string("cannot write ") + argv[2]);
        quorvel::util::EncryptedOutputStream enc(out);
        enc.write(bytes.data(), 0, bytes.size());
        enc.flush();
        out.close();
        // Checking the stream only after close also catches buffered bytes that could not be
        // written during closing.
        if (!out) throw quorvel::IOError(std::string("error writing ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << quorvel::describe(e) << "\n";
        return 1;
    }
    return 0;
}
