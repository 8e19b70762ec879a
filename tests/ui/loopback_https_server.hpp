/*
 * TestCertificate::make must run before a LoopbackHttpsServer is built from its two files. The
 * server then serves the file that respond last wrote. SilentServer instead gives a port that
 * takes connections but never completes a handshake. Both pick a free port at run time and report
 * it through url.
 */
#pragma once
// An HTTPS server on 127.0.0.1 for the update check's tests: `openssl
// s_server -HTTP` serving files that hold whole HTTP responses, with a
// certificate made for 127.0.0.1 at test time. Stopped (by its process id)
// when the object goes.
#include "platform/run_program.hpp"
#include "support/temp_folder.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// posix_spawnp is given this, so openssl runs with the test's own environment, PATH included.
extern char** environ;

namespace morvane::testing {

// A self-signed certificate and key for 127.0.0.1 in `folder`.
struct TestCertificate {
  std::filesystem::path cert, key;
  static TestCertificate make(const std::filesystem::path& folder, const std::string& name) {
    TestCertificate c{folder / (name + "-cert.pem"), folder / (name + "-key.pem")};
    auto made = platform::run_program({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                       "-keyout", c.key.string(), "-out", c.cert.string()});
    if (!made || made.value().exit_status != 0) throw std::runtime_error("openssl req failed");
    return c;
  }
};

class LoopbackHttpsServer {
 public:
  explicit LoopbackHttpsServer(const TestCertificate& certificate) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The server's working folder is root_, so the request path /api/mv_version names the file
    // that respond writes there.
    posix_spawn_file_actions_addchdir_np(&fa, root_.path().c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // Only stdout is kept, on the pipe, for reading the ACCEPT line; stdin and stderr go to
    // /dev/null.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string cert = certificate.cert.string(), key = certificate.key.string();
    // Port 0 lets the system choose a free port, which is read back from the ACCEPT line.
    const char* argv[] = {"openssl", "s_server", "-HTTP", "-accept", "127.0.0.1:0", "-cert", cert.c_str(),
                          "-key", key.c_str(), nullptr};
    int rc = posix_spawnp(&pid_, "openssl", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent closes its write end so that read sees end of file if the server exits before it
    // listens.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("could not start openssl s_server");
    // It announces "ACCEPT 127.0.0.1:<port>" once it listens.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line.rfind("ACCEPT ", 0) == 0) break;
      line.clear();
    }
    // The read end stays open for the server's lifetime, so its later writes to stdout still have
    // a reader.
    output_ = out[0];
    auto colon = line.rfind(':');
    // At end of file, line holds whatever partial text came last; if that has no colon, the
    // constructor throws with it.
    if (colon == std::string::npos) throw std::runtime_error("s_server did not start: " + line);
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~LoopbackHttpsServer() {
    // SIGTERM stops the server and waitpid reaps it.
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
    close(output_);
  }

  // The whole HTTP response for GET /api/mv_version.
  void respond(const std::string& response) {
    std::filesystem::create_directories(root_ / "api");
    write_bytes(root_ / "api" / "mv_version", response);
  }
  void respond_ok(const std::string& body) {
    // The file holds the whole response, so the status line and headers go in front of the body
    // here.
    respond("HTTP/1.0 200 ok\r\nContent-Type: text/plain\r\n\r\n" + body);
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/api/mv_version"; }

 private:
  TempFolder root_;
  pid_t pid_ = 0;
  int port_ = 0;
  int output_ = -1;
};

// Accepts connections on 127.0.0.1 (through the kernel's backlog) and never
// answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0 from the zero initialisation, so bind takes a free port, which getsockname
    // reads back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Connections complete in the kernel's backlog of 4 but are never accepted, so a client's TLS
    // handshake gets no reply.
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/api/mv_version"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace morvane::testing
