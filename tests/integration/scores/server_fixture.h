// server_fixture.h — what the scores server's integration tests need: the built
// korvane_server started as a child with its options (its port read from its first
// line), a plain HTTP client, and a private PostgreSQL (initdb into a scratch folder,
// started on a free port, stopped and removed at the end).
#pragma once

#include <arpa/inet.h>   // inet_pton, htons
#include <fcntl.h>       // open
#include <netinet/in.h>  // sockaddr_in
#include <signal.h>      // kill
#include <sys/socket.h>  // socket, connect
#include <sys/stat.h>    // chown
#include <sys/wait.h>    // waitpid
#include <unistd.h>      // fork, execv, pipe

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace server_fixture {

struct HttpResult {
    int status = 0;  // 0: no answer (refused, reset)
    std::string body;
};

inline HttpResult Http(int port, const std::string& method, const std::string& target,
                       const std::string& body = "")
{
    HttpResult r;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return r;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
        close(fd);
        return r;
    }
    std::string req =
        method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
        "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < req.size()) {
        const ssize_t n = send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    std::string in;
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, (size_t)n);
    }
    close(fd);
    const size_t end = in.find("\r\n\r\n");
    if (in.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
    r.status = std::atoi(in.c_str() + 9);
    r.body = in.substr(end + 4);
    return r;
}

// A korvane_server child.
struct Server {
    pid_t pid = -1;
    int port = 0;
    std::string firstLine;

    // Starts it with the arguments and waits for its first line ("listening on ..." or
    // "verifying"); stderr goes to logPath.
    bool Start(const std::vector<std::string>& args, const std::string& logPath)
    {
        int out[2];
        if (pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) dup2(log, 2);
            close(out[0]);
            std::vector<char*> argv;
            std::string bin = KORVANE_SERVER_BIN;
            argv.push_back(&bin[0]);
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        firstLine = line;
        if (line.rfind("listening on 127.0.0.1:", 0) == 0) port = std::atoi(line.c_str() + 23);
        return !line.empty();
    }

    void Kill()
    {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    int Stop()
    {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~Server() { Kill(); }
};

inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr*)&a, &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Runs a command (as the user uid when not -1), its output to log; its exit status.
inline int Run(const std::vector<std::string>& argv, const std::string& log, int uid)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (uid >= 0) {
            if (setgid((gid_t)uid) != 0 || setuid((uid_t)uid) != 0) _exit(126);
        }
        std::vector<char*> args;
        std::vector<std::string> copy = argv;
        for (std::string& a : copy) args.push_back(&a[0]);
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private PostgreSQL: Debian's binaries, a cluster in a folder of its own under /tmp
// (removed by Stop), on a free port of 127.0.0.1. PostgreSQL refuses to run as root:
// then the cluster belongs to nobody (65534), whence /tmp (every user can reach it,
// whatever $TMPDIR says).
struct Postgres {
    std::string bin, folder, url, log;
    int uid = -1;
    bool running = false;

    static std::string FindBin()
    {
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string b = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (access((b + "/initdb").c_str(), X_OK) == 0 &&
                access((b + "/pg_ctl").c_str(), X_OK) == 0)
                return b;
        }
        return "";
    }

    // logDir receives postgres.log (initdb's and pg_ctl's output); the server's own log
    // is server.log in the cluster's folder, which its user can write.
    bool Start(const std::string& logDir)
    {
        bin = FindBin();
        if (bin.empty()) return false;
        char pattern[] = "/tmp/korvane-pg-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return false;
        folder = pattern;
        log = logDir + "/postgres.log";
        if (geteuid() == 0) {
            uid = 65534;
            if (chown(folder.c_str(), (uid_t)uid, (gid_t)uid) != 0) return false;
        }
        const int port = FreePort();
        if (Run({bin + "/initdb", "-D", folder + "/db", "-A", "trust", "-U", "korvane", "--no-sync",
                 "-E", "UTF8"},
                log, uid) != 0)
            return false;
        if (Run({bin + "/pg_ctl", "-D", folder + "/db", "-l", folder + "/server.log", "-w", "-o",
                 "-p " + std::to_string(port) + " -k " + folder +
                     " -c listen_addresses=127.0.0.1 -c max_connections=50",
                 "start"},
                log, uid) != 0)
            return false;
        running = true;
        url = "postgresql://korvane@127.0.0.1:" + std::to_string(port) + "/postgres";
        return true;
    }

    void Stop()
    {
        if (running) {
            Run({bin + "/pg_ctl", "-D", folder + "/db", "-m", "fast", "-w", "stop"}, log, uid);
            running = false;
        }
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            folder.clear();
        }
    }

    // What initdb and pg_ctl said (for a failed start's message).
    std::string LogText() const
    {
        std::string text;
        for (const std::string& path : {log, folder + "/server.log"}) {
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                char buf[4096];
                size_t n;
                while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
                std::fclose(f);
            }
        }
        return text;
    }

    ~Postgres() { Stop(); }
};

}  // namespace server_fixture
