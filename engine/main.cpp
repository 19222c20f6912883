// Kelmor: the frequency compatibility engine, run by Vantrel as a child process.
#include "KelmorDriver.h"

#include <iostream>

int main(int argc, char** argv)
{
    const int code = Kelmor::Run(argc, argv, std::cout);
    std::cout.flush();
    return code;
}
