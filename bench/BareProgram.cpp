// The anchor for a command's start: a C++ program that links no Qt, writes a line and ends.

#include <iostream>

int main() {
    std::cout << "本息合计（税后）：11542.70元\n";
    return 0;
}
