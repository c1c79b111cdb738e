#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Brellix: reaction training with light-and-touch modules"};
    app.set_version_flag("--version", "brellix 0.1");
    CLI11_PARSE(app, argc, argv);
    return 0;
}
