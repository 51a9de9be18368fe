// boost_throw.cpp — what Boost calls where it would throw: the game and korvane_server
// are built without exceptions, and every Asio and Beast call they make takes an
// error_code, so reaching this is a fault of ours. It is logged and the program stops.
#include <boost/throw_exception.hpp>  // boost::throw_exception
#include <cstdio>                     // fprintf, stderr
#include <cstdlib>                    // abort
#include <exception>                  // std::exception

namespace boost {

void throw_exception(const std::exception& e)
{
    std::fprintf(stderr, "fatal: %s\n", e.what());
    std::abort();
}

void throw_exception(const std::exception& e, const boost::source_location& where)
{
    std::fprintf(stderr, "fatal: %s at %s:%d\n", e.what(), where.file_name(),
                 static_cast<int>(where.line()));
    std::abort();
}

}  // namespace boost
