// test_files.cpp — directory listing of the content tests' scratch folder.
#include "test_files.h"

#include <dirent.h>  // opendir, readdir, closedir

std::vector<std::string> ScratchDir::Entries() const
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}
