"""The installed programs: `cmake --install` into a temporary prefix, then every program is
started from an empty working folder the way a user or xboard starts it, and plays.

Checked: the installed tree (programs, vrnx.ini, manual pages, xboard registrations); each
registration's format (xboard's header line, the engine command, the variants) and its command,
started from an empty folder, playing a move checked by the referee; where vornix reads its
vrnx.ini from (the working folder's, a named one, the installed one); each console engine
taking a move from each side; every manual page rendering with `man -l` without a warning
and being found by `man` under the prefix; xboard (headless) starting the registered engines
and playing a game to its end, and, where the system lets the test give xboard a private
view of the plugin folder, xboard's -autoInstall adding every registration to its engine list.
Last, the uninstall after a `cpack -G DEB` run (which rewrites CMake's install_manifest.txt
with /usr paths): it removes exactly the installed files, and keeps a file that a Debian
package owns (a stand-in for dpkg-query claims one).

Usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import console_driver
import program_process
import referee
import xboard_driver
import xboard_match

PROGRAMS = ["vornix", "xbortho-a", "xbortho-b", "xbortho-c",
            "ttychess-a", "ttychess-b", "ttychess-c", "ttychess-d", "ttychess-e"]
INSTALLED_FILES = 25  # ten programs (vrnx-betza too), ten manual pages, vrnx.ini, four registrations
PROTOCOL_ENGINES = PROGRAMS[:4]
CONSOLE_ENGINES = PROGRAMS[4:]
# xboard's format line, the first line of the registration template the install writes from
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake",
                       "xboard-registration.eng.in")) as template:
    PLUGIN_FORMAT = template.readline().rstrip("\n")
SYSTEM_PLUGINS = "/usr/share/games/plugins"  # one of the two folders xboard -autoInstall reads
MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"  # white plays Ra8 mate

faults = []


def fault(text):
    print("FAIL:", text)
    faults.append(text)


def section_names(path):
    with open(path, encoding="latin-1") as f:
        return re.findall(r"^Game:\s*(\S+)", f.read(), re.MULTILINE)


def empty_folder(root, name):
    path = os.path.join(root, name)
    os.makedirs(path)
    return path


def read_registration(path, prefix, engine):
    """The command line (argv) and working folder of a registration, after checking its form:
    the format line, the command, the variants. A command `cd DIR;CMD` runs CMD in DIR, as
    xboard turns it into CMD -fd DIR."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    if lines[-1] == "":
        lines.pop()
    if len(lines) != 3:
        fault("%s: %d lines, expected 3" % (path, len(lines)))
        return None, None, []
    form, command, variants = (l.rstrip() for l in lines)
    if form != PLUGIN_FORMAT:
        fault("%s: first line %r, expected %r" % (path, form, PLUGIN_FORMAT))
    folder = None
    m = re.match(r"cd ([^;]+);(.*)", command)
    if m:
        folder, command = m.group(1), m.group(2)
    argv = shlex.split(command)
    program = os.path.join(prefix, "bin", engine)
    if not argv or argv[0] != program:
        fault("%s: command %r does not start the installed %s" % (path, command, program))
    elif not os.access(argv[0], os.X_OK):
        fault("%s: %s is not executable" % (path, argv[0]))
    names = variants.split(",")
    if not all(re.fullmatch(r"[A-Za-z0-9_-]+", n) for n in names) or names[0] != "chess":
        fault("%s: variants line %r is not a list of names beginning with chess" % (path, variants))
    return argv, folder, names


def check_tree(prefix, source):
    expected = [os.path.join("bin", p) for p in PROGRAMS]
    expected += [os.path.join("share/man/man6", p + ".6") for p in PROGRAMS]
    expected += [os.path.join("share/games/plugins/xboard", e + ".eng") for e in PROTOCOL_ENGINES]
    expected.append("share/games/vornix/vrnx.ini")
    for rel in expected:
        if not os.path.isfile(os.path.join(prefix, rel)):
            fault("not installed: " + rel)
    with open(os.path.join(source, "variant/frontend/vrnx.ini"), "rb") as a, \
            open(os.path.join(prefix, "share/games/vornix/vrnx.ini"), "rb") as b:
        if a.read() != b.read():
            fault("the installed vrnx.ini differs from the shipped one")


def handshake_variants(argv, cwd):
    """The variant list of vornix's handshake, started with argv in cwd; a telluser line
    before it (a file not found) is a fault."""
    with xboard_driver.XBoardProgram(argv, cwd=cwd) as e:
        e.send("xboard")
        e.send("protover 2")
        m, before = e.expect(r'^feature variants="(.*)"$')
        if any("telluser" in l for l in before):
            fault("vornix in %s: %s" % (cwd, [l for l in before if "telluser" in l]))
        e.expect(r"^feature done=1$")
        return m.group(1).split(",") if m.group(1) else []


def check_vornix_files(prefix, argv, root, registered):
    """Where the installed vornix reads its vrnx.ini from, by the folder it starts in."""
    installed = os.path.join(prefix, "share/games/vornix/vrnx.ini")
    names = section_names(installed)
    own = empty_folder(root, "own-vrnx")
    with open(installed, encoding="latin-1") as f:
        text = f.read()
    normal = text[text.index("Game: normal"):]
    normal = normal[:normal.find("\nGame:") + 1 or len(normal)]
    with open(os.path.join(own, "vrnx.ini"), "w", encoding="latin-1") as f:
        f.write(text.rstrip("\n") + "\n\n" + normal.replace("Game: normal", "Game: copied", 1))
    cases = [
        ("an empty folder: the installed file", argv, empty_folder(root, "vornix-empty"), names),
        ("a folder with its own vrnx.ini: that one", argv, own, names + ["copied"]),
        # a named file is read as named; the list still comes from the working folder's vrnx.ini
        ("a file named on the command line", argv + ["20", installed], empty_folder(root, "named"), []),
    ]
    for title, args, cwd, expected in cases:
        got = handshake_variants(args, cwd)
        print("vornix from %s: variants %s" % (title, ",".join(got)))
        if got != expected:
            fault("vornix from %s: variants %s, expected %s" % (title, got, expected))
    listed = ["normal" if n == "chess" else n for n in registered]
    if sorted(listed) != sorted(set(names)):
        fault("vornix registration lists %s, its vrnx.ini has %s" % (registered, names))


def check_engine_plays(engine, argv, cwd, ref):
    """The engine, started as registered in cwd, takes e2e4 and answers with a legal move."""
    e = xboard_driver.XBoardProgram(argv, cwd=cwd)
    try:
        play_one_move(engine, e, cwd, ref)
    except xboard_driver.EngineEnded:
        fault("%s in %s ended: %s" % (engine, cwd, [l for d, l in e.transcript if d == ">"][-3:]))
    finally:
        e.kill()


def play_one_move(engine, e, cwd, ref):
    e.send("xboard")
    e.send("protover 2")
    if engine == "vornix":
        e.expect(r"^feature done=1$")
    else:
        # The orthodox engines answer the handshake at once, on one line (a client such as
        # PyChess gives up on an engine whose features do not come).
        m, before = e.expect(r"^feature .*\bdone=1$", timeout=5)
        if "setboard=1" not in m.string or "ping=1" not in m.string:
            fault("%s features: %s" % (engine, m.string))
    e.send("new")
    e.send("e2e4")
    m, before = e.expect(r"^move (\S+)$", timeout=120)
    reply = m.group(1)
    legal = ref.legal_moves(["e2e4"])
    print("%s in %s: e2e4 %s" % (engine, cwd, reply))
    if reply not in legal:
        fault("%s answered e2e4 with %s, not a legal move" % (engine, reply))
    if any("Illegal" in l or "Error" in l for l in before):
        fault("%s: %s" % (engine, before))


def check_console(prefix, root, ref):
    """Each console engine, started in an empty folder, takes a move of each side."""
    fen = ref.fen(["e2e4", "e7e5"])
    here = os.getcwd()
    os.chdir(empty_folder(root, "console"))
    try:
        for name in CONSOLE_ENGINES:
            p = console_driver.ConsoleProgram(os.path.join(prefix, "bin", name), spaced=name != "ttychess-a")
            try:
                p.send("e2e4")
                board = p.send("e7e5")
            finally:
                p.kill()
            print("%s: e2e4 e7e5 -> %s" % (name, "/".join(board)))
            if board != console_driver.board_from_fen(fen):
                fault("%s: board after e2e4 e7e5 is %s" % (name, board))
    finally:
        os.chdir(here)


def check_manual_pages(prefix):
    man = shutil.which("man")
    if not man:
        xboard_match.skip_or_fail("man not installed (Debian package man-db)")
    folder = os.path.join(prefix, "share/man/man6")
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    for page in sorted(os.listdir(folder)):
        path = os.path.join(folder, page)
        r = subprocess.run([man, "--warnings", "-l", path], env=env, capture_output=True, text=True)
        text = r.stdout
        problems = [l for l in r.stderr.splitlines() if l.strip()]
        if r.returncode != 0 or problems:
            fault("man -l %s: status %d, %s" % (page, r.returncode, problems[:5]))
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXAMPLES"):
            if not re.search(r"^%s$" % heading, text, re.MULTILINE):
                fault("%s: no %s section" % (page, heading))
        name = page[:-2]
        found = subprocess.run([man, "-M", os.path.join(prefix, "share/man"), "-w", "6", name],
                               env=env, capture_output=True, text=True).stdout.strip()
        if found != path:
            fault("man -M PREFIX/share/man -w 6 %s gives %r" % (name, found))
        print("man page %s: %d lines" % (page, len(text.splitlines())))


def private_plugin_view(prefix):
    """The command prefix that runs xboard with the prefix's plugin folder in place of the
    system's, in a private mount namespace; None where the system does not allow it."""
    unshare = shutil.which("unshare")
    if not unshare or os.geteuid() != 0 or not os.path.isdir(SYSTEM_PLUGINS):
        return None
    plugins = os.path.join(prefix, "share/games/plugins")
    view = [unshare, "-m", "sh", "-c", 'mount --bind "$0" "$1" && shift && exec "$@"', plugins, SYSTEM_PLUGINS]
    if subprocess.run(view + ["true"], capture_output=True).returncode != 0:
        return None
    return view


def check_xboard(prefix, registrations, root):
    """xboard starts the registered vornix and xbortho-a (in xboard's own working folder, as
    the registrations carry no folder) and plays a game from a mate-in-one position to its
    end; with a private view of the plugin folder, -autoInstall lists every registration."""
    xboard = program_process.installed_program(xboard_match.XBOARD_CANDIDATES)
    xvfb = program_process.installed_program(("xvfb-run",))
    if not xboard or not xvfb:
        xboard_match.skip_or_fail("xboard or xvfb-run not installed (Debian packages xboard, xvfb, xauth)")
    work = empty_folder(root, "xboard")
    fen = os.path.join(root, "mate.fen")
    with open(fen, "w") as f:
        f.write(MATE_IN_ONE + "\n")
    settings = os.path.join(root, "xboardrc")
    pgn = os.path.join(root, "game.pgn")
    debug = os.path.join(root, "xboard.debug")

    def engine(name):
        argv, folder, _ = registrations[name]
        args = [" ".join(shlex.quote(a) for a in argv)]
        return args + (["-fd" if name == "vornix" else "-sd", folder] if folder else [])

    view = private_plugin_view(prefix)
    cmd = (view or []) + [xvfb, "-a", xboard,
                          "-fcp"] + engine("vornix") + ["-scp"] + engine("xbortho-a") + [
        "-matchMode", "true", "-matchGames", "1", "-tc", "0:30", "-inc", "0",
        "-lpf", fen, "-sgf", pgn, "-xexit", "-debug", "-nameOfDebugFile", debug,
        "-settingsFile", settings, "-saveSettingsFile", settings,
        "-saveSettingsOnExit", "true" if view else "false",
        "-autoInstall", "ALL" if view else "", "-soundProgram", ""]
    r = subprocess.run(cmd, cwd=work, capture_output=True, text=True, timeout=300)
    games = []
    if os.path.exists(pgn):
        with open(pgn, encoding="latin-1") as f:
            games = xboard_match.read_games(f.read())
    for problem in xboard_match.check_games(games, 1):
        fault("xboard: " + problem)
    if r.returncode != 0:
        fault("xboard exit status %d: %s" % (r.returncode, r.stderr[-500:]))
    if games:
        tags, moves = games[0]
        print("xboard game: %s - %s %s: %s" % (tags.get("White"), tags.get("Black"), tags.get("Result"),
                                              re.sub(r"\{[^}]*\}", "", moves).split()))
        if tags.get("White") != "Vornix 4.8L" or tags.get("Result") != "1-0":
            fault("xboard game: expected Vornix 4.8L to mate as White, got %s" % tags)
    traffic = ""
    if os.path.exists(debug):
        with open(debug, encoding="latin-1") as f:
            traffic = f.read()
    if "telluser" in traffic:
        fault("xboard traffic: " + re.findall(r".*telluser.*", traffic)[0])
    if not view:
        print("NOTE: no private mount namespace here: xboard -autoInstall is not checked")
        return
    with open(settings, encoding="latin-1") as f:
        listed = re.search(r"-firstChessProgramNames \{(.*?)\n\}", f.read(), re.DOTALL)
    entries = listed.group(1).split("\n") if listed else []
    for name in PROTOCOL_ENGINES:
        argv, folder, _ = registrations[name]
        line = " ".join(argv) + (" -fd " + folder if folder else "")
        if line not in entries:
            fault("xboard -autoInstall did not list %r: %s" % (line, entries))
    print("xboard -autoInstall lists: %s" % [e for e in entries if e.startswith(prefix)])


def installed_files(prefix):
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(prefix) for f in fs)


def check_uninstall(cmake, build, source, prefix, root):
    """After cpack has run, the uninstall removes what the install put under the prefix and
    nothing else; a file a package owns is kept."""
    before = installed_files(prefix)
    if len(before) != INSTALLED_FILES:
        fault("%d files installed, expected %d" % (len(before), INSTALLED_FILES))
    cpack = os.path.join(os.path.dirname(cmake), "cpack")
    r = subprocess.run([cpack if os.access(cpack, os.X_OK) else "cpack", "--config",
                        os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", os.path.join(root, "cpack")],
                       cwd=build, capture_output=True, text=True)
    if r.returncode != 0:
        fault("cpack -G DEB: status %d: %s" % (r.returncode, r.stderr[-500:]))
        return
    with open(os.path.join(build, "install_manifest.txt")) as f:
        rewritten = f.read().split()
    print("after cpack, install_manifest.txt names %s ..." % rewritten[:1])
    manifest = os.path.join(build, "uninstall-manifest.txt")
    with open(manifest) as f:
        listed = sorted(f.read().split())
    if listed != before:
        fault("uninstall-manifest.txt lists %s, the install made %s" % (listed, before))
        return
    owned = os.path.join(prefix, "bin", "ttychess-e")
    query = os.path.join(root, "dpkg-query")
    with open(query, "w") as f:
        f.write('#!/bin/sh\n[ "$2" = "%s" ] && echo "chessfamily: $2" && exit 0\nexit 1\n' % owned)
    os.chmod(query, 0o755)
    r = subprocess.run([cmake, "-DMANIFEST=" + manifest, "-DDPKG_QUERY=" + query, "-P",
                        os.path.join(source, "cmake", "uninstall.cmake")], capture_output=True, text=True)
    left = installed_files(prefix)
    print("uninstall with %s owned by a package: status %d, left %s" % (owned, r.returncode, left))
    if r.returncode != 0 or left != [owned] or "Kept (package chessfamily owns it)" not in r.stdout:
        fault("uninstall: status %d, left %s: %s %s" % (r.returncode, left, r.stdout[-500:], r.stderr[-500:]))
    r = subprocess.run([cmake, "--build", build, "--target", "uninstall"], capture_output=True, text=True)
    left = installed_files(prefix)
    print("cmake --build BUILD --target uninstall: status %d, left %s" % (r.returncode, left))
    if r.returncode != 0 or left:
        fault("uninstall target: status %d, left %s: %s" % (r.returncode, left, r.stdout[-500:]))


def main():
    cmake, build, source = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix="chess-install-")
    try:
        prefix = os.path.join(root, "prefix")
        r = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print("FAIL: cmake --install:", r.stdout, r.stderr)
            return 1
        check_tree(prefix, source)
        plugins = os.path.join(prefix, "share/games/plugins/xboard")
        registrations = {e: read_registration(os.path.join(plugins, e + ".eng"), prefix, e)
                         for e in PROTOCOL_ENGINES}
        if faults:
            return 1
        with referee.referee_or_skip() as ref:
            for name in PROTOCOL_ENGINES:
                argv, folder, _ = registrations[name]
                check_engine_plays(name, argv, folder or empty_folder(root, name), ref)
            check_vornix_files(prefix, registrations["vornix"][0], root, registrations["vornix"][2])
            check_console(prefix, root, ref)
        check_manual_pages(prefix)
        check_xboard(prefix, registrations, root)
        check_uninstall(cmake, build, source, prefix, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
