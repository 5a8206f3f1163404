// The vexta command-line tool: one program, several verbs.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexta demo | vexta ppd lines FILE\n");
        return 2;
    }
    std::printf("vexta: %s\n", argv[1]);
    return 0;
}
