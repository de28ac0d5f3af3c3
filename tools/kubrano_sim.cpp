// kubrano-sim: asks the computer opponent what it would do on a given field.

#include <iostream>
#include <string>
#include <vector>

#include "sim_command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kubrano::tools::run_kubrano_sim(args, std::cin, std::cout, std::cerr);
}
