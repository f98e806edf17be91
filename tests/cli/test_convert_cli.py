#!/usr/bin/env python3
"""Tests of the zuva command's conversion to UTF-8: --to-utf8, --in-place,
--backup and --lf, on samples encoded at test time with Python's codecs
(and quopri) from the UTF-8 texts of tests/fixtures/text/; and every way an
in-place conversion can fail, each of which must leave the file as it was.

Usage: test_convert_cli.py --zuva BIN --zuva-small-limit BIN --zuva-pause BIN
                           --zuva-named-pause BIN --change-on-read LIB --source-dir DIR
                           --build-dir DIR --cmake CMAKE [unittest arguments]
It shares its helpers with test_cli.py.
"""

import argparse
import codecs
import json
import os
import pathlib
import quopri
import shutil
import signal
import struct
import subprocess
import sys
import unittest

import test_cli
from test_cli import EXIT_RECOGNISED, EXIT_TROUBLE, EXIT_UNRECOGNISED, ToolTest, fixture_text, zuva

ARGS = None

LINE_ENDS = {"LF": "\n", "CRLF": "\r\n", "CR": "\r"}


def python_codec(names):
    """The Python codec of a charset of the library, by any of its names."""
    for name in names:
        try:
            return codecs.lookup(name).name
        except LookupError:
            continue
    return None


def language_charsets():
    """{language: [(charset alias, Python codec)]} for the charsets that Python encodes."""
    aliases = {a["charset"]: a["aliases"] for a in zuva("--list=aliases", "--json").json()}
    languages = {}
    for language in zuva("--list=languages", "--json").json():
        if language["code"] in ("__", "zh"):
            continue
        pairs = []
        for charset in language["charsets"]:
            codec = python_codec(aliases[charset])
            if codec is not None:
                pairs.append((aliases[charset][0], codec))
        languages[language["code"]] = pairs
    return languages


def encodable(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def directory_listing(directory):
    return sorted(p.name for p in pathlib.Path(directory).iterdir())


class ConvertTest(ToolTest):
    def assertLeftAsItWas(self, path, data, stat_before):
        self.assertEqual(pathlib.Path(path).read_bytes(), data)
        after = os.stat(path)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (stat_before.st_ino, stat_before.st_mtime_ns))


class TestToUtf8(ConvertTest):
    def test_every_language_in_every_charset_python_has_with_each_line_end(self):
        for language, pairs in language_charsets().items():
            text = fixture_text(language + ".txt")
            for eol_name, eol in LINE_ENDS.items():
                lines = text.replace("\n", eol)
                files, expected = [], []
                for charset, codec in pairs:
                    if not encodable(lines, codec):
                        continue
                    files.append(self.write(f"{language}.{charset}.{eol_name}", lines.encode(codec)))
                    expected.append(lines)
                with self.subTest(language=language, eol=eol_name):
                    run = zuva("-L", language, "--to-utf8", *files)
                    self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                    self.assertEqual(run.stdout, "".join(expected))
                    run = zuva("-L", language, "--to-utf8", "--lf", *files)
                    self.assertEqual(run.stdout, text * len(files))

    def test_unicode_forms_chinese_and_quoted_printable(self):
        russian = fixture_text("ru.txt").replace("\n", "\r\n")
        simplified = fixture_text("zh_hans.txt")
        traditional = fixture_text("zh_hant.txt")
        cases = [
            ("ru", russian, "utf-8"),
            ("ru", russian, "utf-8-sig"),
            ("ru", russian, "utf-16"),
            ("ru", russian, "utf-32-le"),
            ("ru", russian, "utf-32-be"),
            ("ru", russian, "utf-7"),
            ("zh", simplified, "gbk"),
            ("zh", simplified, "hz"),
            ("zh", traditional, "cp950"),
        ]
        for language, text, codec in cases:
            with self.subTest(codec=codec):
                run = zuva("-L", language, "--to-utf8", "--drop-bom", self.write("sample", text.encode(codec)))
                self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, text))
        czech = fixture_text("cs.txt")
        for codec in ("iso8859_2", "cp1250", "utf-8"):
            with self.subTest(codec=codec, quoted_printable=True):
                encoded = quopri.encodestring(czech.encode(codec))
                run = zuva("-L", "cs", "--to-utf8", self.write("qp", encoded))
                self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, czech))

    def test_quoted_printable_keeps_blank_lines_and_plain_assignments_stay(self):
        # A soft line break takes one line end, never the blank line after
        # it, and the final one takes the last.
        path = self.write("q.txt", b"Minul=E9 leto sme str=E1vili v=\n\nhor=E1ch. Ka=BEd=FD de=F2=\n")
        run = zuva("-L", "sk", "--to-utf8", path)
        self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, "Minul\u00e9 leto sme str\u00e1vili v\n"
                                                    "hor\u00e1ch. Ka\u017ed\u00fd de\u0148"))
        # One "=" before hexadecimal digits in 7-bit text is an assignment.
        for data in (b"key=DEADBEEF\n", b"bg=FF0000\n"):
            with self.subTest(data=data):
                path = self.write("k.txt", data)
                run = zuva("-L", "auto", "--to-utf8", path)
                self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, data.decode("ascii")))
                run = zuva("-L", "auto", "--in-place", path)
                self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
                self.assertEqual(pathlib.Path(path).read_bytes(), data)

    def test_the_language_may_be_guessed(self):
        text = fixture_text("ru.txt")
        run = zuva("-L", "auto", "--to-utf8", self.write("russian", text.encode("koi8_r")))
        self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, text))

    def test_standard_input_converts_too(self):
        text = fixture_text("uk.txt")
        run = zuva("-L", "uk", "--to-utf8", stdin=text.encode("koi8_u"))
        self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, text))

    def test_an_unrecognised_file_is_left_out_with_a_message(self):
        good = fixture_text("ru.txt")
        files = [self.write("good", good.encode("cp1251")), self.write("empty", b"")]
        run = zuva("-L", "ru", "--to-utf8", *files)
        self.assertEqual(run.status, EXIT_UNRECOGNISED)
        self.assertEqual(run.stdout, good)
        self.assertIn("empty: not converted: Unrecognized encoding (Sample is empty)", run.stderr)

    def test_a_byte_that_does_not_convert_is_an_error_with_its_offset(self):
        # Broken UTF-8 that the tolerant test still takes for UTF-8.
        text = fixture_text("ru.txt").encode("utf-8")
        broken = text[:100] + b"\xff" + text[100:]
        run = zuva("-L", "ru", "--to-utf8", self.write("broken", broken))
        self.assertEqual((run.status, run.stdout), (EXIT_TROUBLE, ""))
        self.assertIn("broken: cannot convert from UTF-8", run.stderr)
        self.assertIn("Invalid byte sequence at byte 100", run.stderr)

    def test_options_that_do_not_go_together(self):
        path = self.write("text", b"text\n")
        for args, message in [
            (["--lf", path], "--lf needs --to-utf8 or --in-place"),
            (["--backup", path], "--backup needs --in-place"),
            (["--to-utf8", "--json", path], "write text, not a report"),
            (["--in-place", "-n", "mime", path], "write text, not a report"),
            (["--to-utf8", "--candidates", path], "write text, not a report"),
            (["--to-utf8", "--double-utf8", path], "write text, not a report"),
            (["--in-place"], "--in-place needs the files"),
            (["--in-place", "-"], "cannot rewrite standard input"),
            (["--in-place", "--backup=", path], "--backup needs a suffix"),
            (["--to-utf8", "--break-links", path], "--break-links needs --in-place"),
        ]:
            with self.subTest(args=args):
                self.assertUsageError(zuva("-L", "cs", *args), message)

    def test_help_names_the_options(self):
        help_text = zuva("--help").stdout
        for option in ("--to-utf8", "--in-place", "--backup[=SUFFIX]", "--lf"):
            self.assertIn(option, help_text)


class TestInPlace(ConvertTest):
    def test_a_file_becomes_utf8_and_keeps_its_permissions(self):
        text = fixture_text("ru.txt").replace("\n", "\r\n")
        path = self.write("russian.txt", text.encode("koi8_r"))
        os.chmod(path, 0o640)
        run = zuva("-L", "ru", "--in-place", path)
        self.assertEqual((run.status, run.stdout, run.stderr), (EXIT_RECOGNISED, "", ""))
        self.assertEqual(pathlib.Path(path).read_bytes(), text.encode("utf-8"))
        self.assertEqual(os.stat(path).st_mode & 0o7777, 0o640)
        self.assertEqual(directory_listing(self.directory), ["russian.txt"])

    def test_lf_and_backups(self):
        text = fixture_text("pl.txt")
        original = text.replace("\n", "\r\n").encode("cp1250")
        for backup, suffix in [("--backup", "~"), ("--backup=.orig", ".orig")]:
            with self.subTest(backup=backup):
                path = self.write("polish" + suffix.replace("~", "") + ".txt", original)
                run = zuva("-L", "pl", "--in-place", "--lf", backup, path)
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)
                self.assertEqual(pathlib.Path(path + suffix).read_bytes(), original)

    def test_a_file_already_in_utf8_with_lf_is_not_rewritten(self):
        data = fixture_text("sk.txt").encode("utf-8")
        path = self.write("slovak.txt", data)
        before = os.stat(path)
        for args in (["--in-place"], ["--in-place", "--lf"], ["--in-place", "--backup"]):
            with self.subTest(args=args):
                run = zuva("-L", "sk", *args, path)
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                self.assertLeftAsItWas(path, data, before)
        self.assertEqual(directory_listing(self.directory), ["slovak.txt"])

    def test_utf8_with_crlf_is_rewritten_only_for_lf(self):
        text = fixture_text("hr.txt")
        data = text.replace("\n", "\r\n").encode("utf-8")
        path = self.write("croatian.txt", data)
        before = os.stat(path)
        self.assertEqual(zuva("-L", "hr", "--in-place", path).status, EXIT_RECOGNISED)
        self.assertLeftAsItWas(path, data, before)
        self.assertEqual(zuva("-L", "hr", "--in-place", "--lf", path).status, EXIT_RECOGNISED)
        self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)

    def test_files_that_do_not_convert_stay_as_they_were(self):
        utf8 = fixture_text("ru.txt").encode("utf-8")
        cases = [
            ("empty", b"", EXIT_UNRECOGNISED, "Unrecognized encoding"),
            ("broken", utf8[:100] + b"\xff" + utf8[100:], EXIT_TROUBLE, "Invalid byte sequence at byte 100"),
        ]
        for name, data, status, message in cases:
            with self.subTest(name=name):
                path = self.write(name, data)
                before = os.stat(path)
                run = zuva("-L", "ru", "--in-place", "--backup", path)
                self.assertEqual(run.status, status)
                self.assertIn(message, run.stderr)
                self.assertLeftAsItWas(path, data, before)
        self.assertEqual(directory_listing(self.directory), ["broken", "empty"])

    def test_a_symbolic_link_is_not_replaced(self):
        target = self.write("target", fixture_text("ru.txt").encode("cp1251"))
        link = self.directory / "link"
        link.symlink_to(target)
        run = zuva("-L", "ru", "--in-place", str(link))
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn("not a regular file", run.stderr)
        self.assertTrue(link.is_symlink())

    def test_a_file_changed_while_it_is_read_stays_as_the_other_writer_left_it(self):
        data = fixture_text("ru.txt").encode("cp1251")
        path = self.write("victim", data)
        env = test_cli.clean_environment(
            LD_PRELOAD=ARGS.change_on_read, ZUVA_TEST_CHANGE_FILE=path, ZUVA_TEST_CHANGE_SIZE="100"
        )
        run = zuva("-L", "ru", "--in-place", "--backup", path, env=env)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn(test_cli.CHANGED, run.stderr)
        self.assertEqual(pathlib.Path(path).read_bytes(), data[:100])
        self.assertEqual(directory_listing(self.directory), ["victim"])

    def test_a_file_truncated_before_it_is_replaced_stays_as_it_was_left(self):
        data = fixture_text("ru.txt").encode("cp1251")
        path = self.write("victim", data)
        tool = subprocess.Popen(
            [ARGS.zuva_pause, "-L", "ru", "--in-place", "--backup", path],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=test_cli.clean_environment(),
        )
        # The tool stops itself once the converted text is on the disk.
        _, status = os.waitpid(tool.pid, os.WUNTRACED)
        self.assertTrue(os.WIFSTOPPED(status))
        os.truncate(path, 10)
        os.kill(tool.pid, signal.SIGCONT)
        _, stderr = tool.communicate(timeout=60)
        self.assertEqual(tool.returncode, EXIT_TROUBLE)
        self.assertIn("changed while it was converted", stderr.decode())
        self.assertEqual(pathlib.Path(path).read_bytes(), data[:10])
        self.assertEqual(directory_listing(self.directory), ["victim"])

    # The file systems below are made in a user and mount namespace of
    # their own, where the test may mount a tmpfs; the checks run inside,
    # since the tmpfs goes with the namespace.
    def run_in_namespace(self, script):
        if shutil.which("unshare") is None:
            self.skipTest("no unshare(1)")
        probe = subprocess.run(["unshare", "-rm", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no user and mount namespaces here")
        completed = subprocess.run(
            ["unshare", "-rm", "sh", "-c", script], capture_output=True, env=test_cli.clean_environment(), timeout=120
        )
        self.assertEqual(completed.returncode, 0, completed.stderr.decode())
        return json.loads(completed.stdout.decode())

    def in_place_on_tmpfs(self, data, mount_options, remount_read_only=False):
        reference = self.write("reference", data)
        mount_point = self.directory / "fs"
        mount_point.mkdir()
        script = f"""
            set -e
            mount -t tmpfs -o {mount_options} none '{mount_point}'
            cp '{reference}' '{mount_point}/file'
            {"mount -o remount,ro '" + str(mount_point) + "'" if remount_read_only else ""}
            set +e
            '{ARGS.zuva}' -L ru --in-place --backup '{mount_point}/file' 2> '{self.directory}/stderr'
            status=$?
            cmp -s '{reference}' '{mount_point}/file' && same=true || same=false
            printf '{{"status": %d, "same": %s, "files": "%s"}}' "$status" "$same" "$(ls -A '{mount_point}')"
        """
        outcome = self.run_in_namespace(script)
        outcome["stderr"] = (self.directory / "stderr").read_text()
        return outcome

    def test_a_read_only_directory_leaves_the_file_as_it_was(self):
        data = fixture_text("ru.txt").encode("koi8_r")
        if os.geteuid() != 0:
            # Where the tests do not run as root, taking the write permission
            # away is enough; root has to be shown a read-only file system.
            directory = self.directory / "read-only"
            directory.mkdir()
            path = directory / "file"
            path.write_bytes(data)
            directory.chmod(0o555)
            self.addCleanup(directory.chmod, 0o755)
            run = zuva("-L", "ru", "--in-place", "--backup", str(path))
            self.assertEqual(run.status, EXIT_TROUBLE)
            self.assertIn("cannot create a temporary file", run.stderr)
            self.assertEqual((path.read_bytes(), directory_listing(directory)), (data, ["file"]))
            return
        outcome = self.in_place_on_tmpfs(data, "size=1m", remount_read_only=True)
        self.assertEqual(outcome["status"], EXIT_TROUBLE)
        self.assertIn("cannot create a temporary file", outcome["stderr"])
        self.assertEqual((outcome["same"], outcome["files"]), (True, "file"))

    def test_a_full_file_system_leaves_the_file_as_it_was(self):
        # Cyrillic takes twice the room in UTF-8: 48 KiB of KOI8-R on a
        # 64 KiB file system leave no room for the converted text.
        text = fixture_text("ru.txt")
        data = (text * (48 * 1024 // len(text.encode("koi8_r")) + 1)).encode("koi8_r")
        outcome = self.in_place_on_tmpfs(data, "size=64k")
        self.assertEqual(outcome["status"], EXIT_TROUBLE)
        self.assertIn("No space left on device", outcome["stderr"])
        self.assertEqual((outcome["same"], outcome["files"]), (True, "file"))


class TestByteOrderMarkWithStrayBytes(ConvertTest):
    """A file in UTF-16 or UTF-32 with a mark, whose last unit is cut short:
    the mark names the form, whatever the length, and the bytes left over
    stop the conversion unless --lenient-end drops them."""

    TEXT = "Вчера вечером.\n" * 9

    def test_the_reproducer_keeps_its_order_and_its_file(self):
        data = self.TEXT.encode("utf-32") + b"A\0"
        path = self.write("u.txt", data)
        before = os.stat(path)
        self.assertEqual(zuva("-L", "ru", "-n", "zuva", path).stdout, "UCS-4/LF/4321\n")
        for args in (["--to-utf8"], ["--in-place"], ["--in-place", "--backup"]):
            with self.subTest(args=args):
                run = zuva("-L", "ru", *args, path)
                self.assertEqual((run.status, run.stdout), (EXIT_TROUBLE, ""))
                self.assertIn(
                    f"cannot convert from UCS-4/LF/4321: Text ends inside a character at byte {len(data) - 2}",
                    run.stderr,
                )
                self.assertLeftAsItWas(path, data, before)
        self.assertEqual(directory_listing(self.directory), ["u.txt"])
        run = zuva("-L", "ru", "--lenient-end", "--in-place", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(pathlib.Path(path).read_bytes(), self.TEXT.encode("utf-8"))

    def test_each_form_with_each_stray_tail(self):
        forms = [
            ("utf-16-le", "UCS-2/LF/21"),
            ("utf-16-be", "UCS-2/LF"),
            ("utf-32-le", "UCS-4/LF/4321"),
            ("utf-32-be", "UCS-4/LF"),
        ]
        for codec, name in forms:
            marked = ("\ufeff" + self.TEXT).encode(codec)
            cut_unit = "A".encode(codec)
            for tail in range(1, len(cut_unit)):
                data = marked + cut_unit[:tail]
                path = self.write(f"{codec}+{tail}", data)
                for language in ("ru", "auto"):
                    with self.subTest(codec=codec, tail=tail, language=language):
                        run = zuva("-L", language, "-n", "zuva", path)
                        self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, name + "\n"))
                        run = zuva("-L", language, "--to-utf8", path)
                        self.assertEqual((run.status, run.stdout), (EXIT_TROUBLE, ""))
                        self.assertIn(f"Text ends inside a character at byte {len(marked)}", run.stderr)
                        run = zuva("-L", language, "--lenient-end", "--to-utf8", path)
                        self.assertEqual((run.status, run.stdout, run.stderr), (EXIT_RECOGNISED, self.TEXT, ""))


# The ACL of a file with an entry for one more user, as the kernel keeps it
# in the system.posix_acl_access attribute: version 2, then (tag,
# permissions, id) for the owner, the user, the owning group, the mask and
# the others.
ACL_UNDEFINED_ID = 0xFFFFFFFF
ACL_ENTRIES = [(0x01, 6, ACL_UNDEFINED_ID), (0x02, 6, 65534), (0x04, 4, ACL_UNDEFINED_ID),
               (0x10, 6, ACL_UNDEFINED_ID), (0x20, 4, ACL_UNDEFINED_ID)]
ACCESS_ACL = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *entry) for entry in ACL_ENTRIES)

# Another user, for the tests that run the tool as someone else.
NOBODY = 65534


def attributes(path):
    return {name: os.getxattr(path, name) for name in sorted(os.listxattr(path))}


def metadata(path):
    st = os.stat(path)
    return (st.st_ino, st.st_uid, st.st_gid, st.st_mode, st.st_mtime_ns)


class TestInPlaceKeepsWhatTheFileHas(ConvertTest):
    def russian(self, name, codec="koi8_r"):
        text = fixture_text("ru.txt")
        return self.write(name, text.encode(codec)), text

    def test_a_file_with_other_names_is_left_as_it_is_unless_asked(self):
        path, text = self.russian("a")
        other = self.directory / "b"
        os.link(path, other)
        data, before = other.read_bytes(), os.stat(path)
        run = zuva("-L", "ru", "--in-place", path)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn("a: has 2 names (hard links)", run.stderr)
        self.assertLeftAsItWas(path, data, before)
        # Asked for, the name given gets the new text and the other keeps
        # the old one.
        run = zuva("-L", "ru", "--in-place", "--break-links", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)
        self.assertEqual(other.read_bytes(), data)
        self.assertEqual(directory_listing(self.directory), ["a", "b"])

    def test_extended_attributes_and_acls_are_carried_over(self):
        path, text = self.russian("russian.txt")
        try:
            os.setxattr(path, "user.origin", b"scanned letter")
            os.setxattr(path, "system.posix_acl_access", ACCESS_ACL)
        except OSError as error:
            self.skipTest(f"no extended attributes or ACLs here: {error}")
        before = attributes(path)
        mode = os.stat(path).st_mode
        run = zuva("-L", "ru", "--in-place", "--backup", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)
        self.assertEqual(attributes(path), before)
        self.assertEqual(os.stat(path).st_mode, mode)

    def test_an_acl_inherited_from_the_directory_is_not_added(self):
        try:
            os.setxattr(self.directory, "system.posix_acl_default", ACCESS_ACL)
        except OSError as error:
            self.skipTest(f"no ACLs here: {error}")
        path = self.directory / "plain.txt"
        path.write_bytes(fixture_text("ru.txt").encode("cp1251"))
        os.removexattr(path, "system.posix_acl_access")
        run = zuva("-L", "ru", "--in-place", str(path))
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(attributes(path), {})

    def require_root(self):
        if os.geteuid() != 0:
            self.skipTest("needs root, to make files of other users")

    def test_owner_group_and_set_group_id_are_kept(self):
        self.require_root()
        path, text = self.russian("shared.txt")
        os.chown(path, NOBODY, NOBODY)
        os.chmod(path, 0o2664)
        run = zuva("-L", "ru", "--in-place", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        st = os.stat(path)
        self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (NOBODY, NOBODY, 0o2664))
        self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)

    def as_nobody(self, *args):
        self.require_root()
        try:
            probe = subprocess.run([ARGS.zuva, "--version"], capture_output=True, timeout=60,
                                   user=NOBODY, group=NOBODY, extra_groups=[])
        except OSError as error:
            self.skipTest(f"the tool cannot be run as user {NOBODY} here: {error}")
        if probe.returncode != 0:
            self.skipTest(f"the tool cannot be run as user {NOBODY} here: {probe.stderr.decode(errors='replace')}")
        completed = subprocess.run(
            [ARGS.zuva, *args], capture_output=True, env=test_cli.clean_environment(), timeout=120,
            user=NOBODY, group=NOBODY, extra_groups=[],
        )
        return test_cli.Run(completed)

    def nobodys_directory(self, mode=0o755):
        os.chmod(self.directory, 0o755)
        directory = self.directory / "home"
        directory.mkdir()
        os.chown(directory, NOBODY, NOBODY)
        directory.chmod(mode)
        return directory

    def test_an_owner_or_group_that_the_caller_cannot_give_leaves_the_file_as_it_is(self):
        self.require_root()
        directory = self.nobodys_directory()
        cases = [
            # name, owner, group, mode: a file of root's in the caller's
            # directory, and a set-group-ID file of the caller's in a group
            # that the caller is not in.
            ("roots.txt", 0, 0, 0o666),
            ("setgid.txt", NOBODY, 0, 0o2666),
        ]
        for name, uid, gid, mode in cases:
            with self.subTest(name=name):
                path = directory / name
                path.write_bytes(fixture_text("ru.txt").encode("koi8_r"))
                os.chown(path, uid, gid)
                os.chmod(path, mode)
                data, before = path.read_bytes(), metadata(path)
                run = self.as_nobody("-L", "ru", "--in-place", "--backup", str(path))
                self.assertEqual(run.status, EXIT_TROUBLE, run.stderr)
                self.assertIn(f"{name}: cannot give the new file its owner and group ({uid}:{gid})", run.stderr)
                self.assertEqual((path.read_bytes(), metadata(path)), (data, before))
        self.assertEqual(directory_listing(directory), ["roots.txt", "setgid.txt"])

    def test_a_failed_backup_run_leaves_the_directory_as_it_was(self):
        self.require_root()
        # A sticky directory, where the caller may not replace root's file
        # but may replace its own older backup.
        directory = self.nobodys_directory(mode=0o1777)
        os.chown(directory, 0, 0)
        path = directory / "f.txt"
        path.write_bytes(fixture_text("ru.txt").encode("koi8_r"))
        path.chmod(0o666)
        backup = directory / "f.txt~"
        backup.write_bytes(b"the older backup\n")
        os.chown(backup, NOBODY, NOBODY)
        data, before = path.read_bytes(), metadata(path)
        run = self.as_nobody("-L", "ru", "--in-place", "--backup", str(path))
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertEqual((path.read_bytes(), metadata(path)), (data, before))
        self.assertEqual(backup.read_bytes(), b"the older backup\n")
        self.assertEqual(directory_listing(directory), ["f.txt", "f.txt~"])

    def test_a_backup_that_cannot_take_its_name_puts_the_original_back(self):
        path, _ = self.russian("f.txt")
        (self.directory / "f.txt~").mkdir()
        data, before = pathlib.Path(path).read_bytes(), metadata(path)
        run = zuva("-L", "ru", "--in-place", "--backup", path)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn("cannot keep the backup", run.stderr)
        self.assertIn("left as it was", run.stderr)
        self.assertEqual((pathlib.Path(path).read_bytes(), metadata(path)), (data, before))
        self.assertEqual(directory_listing(self.directory), ["f.txt", "f.txt~"])


class TestInPlaceNames(ConvertTest):
    def test_names_of_any_length(self):
        data = fixture_text("ru.txt").encode("cp1251")
        text = fixture_text("ru.txt")
        for length in (249, 255):
            with self.subTest(length=length):
                path = self.write("n" * length, data)
                run = zuva("-L", "ru", "--in-place", path)
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), text)
                self.assertEqual(directory_listing(self.directory), ["n" * length])
                os.unlink(path)
        # A backup name longer than a name may be: the file stays as it was.
        path = self.write("n" * 255, data)
        before = metadata(path)
        run = zuva("-L", "ru", "--in-place", "--backup", path)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn("File name too long", run.stderr)
        self.assertEqual((pathlib.Path(path).read_bytes(), metadata(path)), (data, before))
        self.assertEqual(directory_listing(self.directory), ["n" * 255])


class TestInPlaceInterrupted(ConvertTest):
    def interrupt(self, tool, signal_number, backup=True):
        """Runs `tool` --in-place on a file, sends the signal when the
        converted text is on the disk, and returns the file's path, its
        bytes and what the tool's end was."""
        path = self.write("victim", fixture_text("ru.txt").encode("cp1251"))
        process = subprocess.Popen(
            [tool, "-L", "ru", "--in-place", *(["--backup"] if backup else []), path],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=test_cli.clean_environment(),
        )
        _, status = os.waitpid(process.pid, os.WUNTRACED)
        self.assertTrue(os.WIFSTOPPED(status))
        os.kill(process.pid, signal_number)
        os.kill(process.pid, signal.SIGCONT)
        process.communicate(timeout=60)
        return path, process.returncode

    def test_a_signal_removes_the_temporary_file(self):
        data = fixture_text("ru.txt").encode("cp1251")
        signals = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE]
        for tool in (ARGS.zuva_pause, ARGS.zuva_named_pause):
            for signal_number in signals + ([signal.SIGKILL] if tool == ARGS.zuva_pause else []):
                with self.subTest(tool=pathlib.Path(tool).name, signal=signal_number.name):
                    path, status = self.interrupt(tool, signal_number)
                    self.assertEqual(status, -signal_number)
                    self.assertEqual(pathlib.Path(path).read_bytes(), data)
                    self.assertEqual(directory_listing(self.directory), ["victim"])

    def test_what_sigkill_leaves_without_o_tmpfile_is_named_as_the_manual_says(self):
        path, status = self.interrupt(ARGS.zuva_named_pause, signal.SIGKILL, backup=False)
        self.assertEqual(status, -signal.SIGKILL)
        left = [name for name in directory_listing(self.directory) if name != "victim"]
        self.assertEqual(len(left), 1)
        self.assertRegex(left[0], r"^\.zuva-[a-z0-9]{10}$")


class TestUtf8StaysAsItIs(ConvertTest):
    def test_text_that_is_utf8_already_is_not_rewritten(self):
        czech = fixture_text("cs.txt")
        cases = [
            # 7-bit text that an analysis may read as quoted-printable or UTF-7.
            ("hex", b"key=DEADBEEF\n"),
            ("colour", b"bg=FF0000\n"),
            ("escapes", b"a=E9 b=E1 c=ED=\nd=F3\n"),
            ("utf7-like", b"Price: +AKM-1 and +ZeVnLIqe-\n"),
            ("with-a-mark", b"\xef\xbb\xbf" + czech.encode("utf-8")),
        ]
        for name, data in cases:
            path = self.write(name, data)
            before = os.stat(path)
            for language in ("auto", "cs", "ru"):
                for args in (["--in-place"], ["--in-place", "--lf", "--backup"]):
                    with self.subTest(name=name, language=language, args=args):
                        run = zuva("-L", language, *args, path)
                        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                        self.assertLeftAsItWas(path, data, before)
        self.assertEqual(len(directory_listing(self.directory)), len(cases))

    def test_utf8_beyond_the_read_limit_is_not_cut_to_it(self):
        data = b"line one\r\nline two\r\n"
        path = self.write("long", data)
        before = os.stat(path)
        run = zuva("-L", "ru", "--read-limit=10", "--in-place", "--lf", path)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertIn("goes on beyond the read limit of 10 bytes", run.stderr)
        self.assertLeftAsItWas(path, data, before)

    def test_with_lf_only_the_line_ends_change(self):
        text = "key=DEADBEEF\ncaf\u00e9=E9\n"
        path = self.write("crlf", ("\ufeff" + text).replace("\n", "\r\n").encode("utf-8"))
        run = zuva("-L", "auto", "--in-place", "--lf", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(pathlib.Path(path).read_bytes(), ("\ufeff" + text).encode("utf-8"))


# Japanese, text of my own: told no language, zuva once read its Shift_JIS
# as GB2312.
JAPANESE = (
    "昨日の夜、私たちは古い町を長い間散歩しました。通りはほとんど人がいなくて、"
    "小さな喫茶店だけに明かりがついていました。友人は新しい仕事について話してくれました。\n"
)


class TestByteOrderMarkOnConversion(ConvertTest):
    def setUp(self):
        super().setUp()
        self.text = fixture_text("cs.txt")

    def test_a_utf8_mark_is_kept_unless_dropped_and_the_others_go(self):
        marked = "\ufeff" + self.text
        cases = [
            # encoded, options, what --to-utf8 writes
            (marked.encode("utf-8"), [], marked),
            (marked.encode("utf-8"), ["--drop-bom"], self.text),
            # Text with a NUL is converted by what the analysis finds (UTF-8
            # with binary data): the mark stayed no longer.
            (marked.encode("utf-8") + b"\0\n", [], marked + "\0\n"),
            (marked.encode("utf-8") + b"\0\n", ["--drop-bom"], self.text + "\0\n"),
            # The marks of UTF-16 and UTF-32 tell a byte order, which UTF-8 has not.
            (marked.encode("utf-16-le"), [], self.text),
            (marked.encode("utf-32-be"), [], self.text),
        ]
        for data, options, expected in cases:
            with self.subTest(data=data[:4], options=options, size=len(data)):
                path = self.write("marked", data)
                run = zuva("-L", "cs", "--to-utf8", *options, path)
                self.assertEqual((run.status, run.stderr, run.stdout), (EXIT_RECOGNISED, "", expected))
                before = os.stat(path)
                run = zuva("-L", "cs", "--in-place", *options, path)
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
                self.assertEqual(pathlib.Path(path).read_text(encoding="utf-8"), expected)
                if expected.encode("utf-8") == data:
                    self.assertLeftAsItWas(path, data, before)

    def test_dropping_the_mark_keeps_what_in_place_keeps(self):
        data = ("\ufeff" + self.text).replace("\n", "\r\n").encode("utf-8")
        path = self.write("marked", data)
        os.chmod(path, 0o640)
        run = zuva("-L", "cs", "--in-place", "--drop-bom", "--lf", "--backup", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertEqual(pathlib.Path(path).read_bytes(), self.text.encode("utf-8"))
        self.assertEqual(os.stat(path).st_mode & 0o7777, 0o640)
        self.assertEqual(pathlib.Path(path + "~").read_bytes(), data)
        self.assertEqual(zuva("--drop-bom", path).status, EXIT_TROUBLE)


class TestBinaryDataIsNotConverted(ConvertTest):
    def test_binary_data_is_left_alone_even_when_forced(self):
        # A small program has strings that a weak 8-bit answer reads as
        # text mixed with binary data; a large one, none.
        for name, data in test_cli.TestBinaryData.binaries().items():
            path = self.write("binary", data)
            before = os.stat(path)
            for args in (["--in-place"], ["--in-place", "--force", "--backup"], ["--to-utf8", "--force"]):
                with self.subTest(binary=name, args=args):
                    run = zuva("-L", "ru", *args, path)
                    self.assertEqual((run.status, run.stdout), (EXIT_UNRECOGNISED, ""))
                    self.assertEqual(run.stderr, f"zuva: {path}: not converted: binary data\n")
                    self.assertLeftAsItWas(path, data, before)
                    self.assertEqual(directory_listing(self.directory), ["binary"])

    def test_wide_text_converts(self):
        for name, data in test_cli.TestBinaryData.wide_texts().items():
            if name.startswith("cut") or name.startswith("short"):
                continue
            with self.subTest(text=name):
                run = zuva("-L", "ru", "--to-utf8", stdin=data)
                self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
                self.assertEqual(run.stdout, fixture_text("ru.txt") + "😀\n")


class TestWeakAnswers(ConvertTest):
    def test_text_in_a_language_zuva_does_not_have_is_not_converted(self):
        # Thai in TIS-620, which reads as Cyrillic in ISO-8859-5: a language
        # that zuva has no statistics of.
        encoded = pathlib.Path(test_cli.ARGS.source_dir) / "tests" / "fixtures" / "encoded"
        cases = [(name, (encoded / name).read_bytes()) for name in ("th.tis_620.txt",)]
        for name, data in cases:
            with self.subTest(name=name):
                self.assertWeakAndLeftAlone(name, data)

    def test_japanese_and_korean_are_named_and_converted_without_a_language(self):
        korean = fixture_text("ko.txt")
        cases = [
            (JAPANESE, "shift_jis", "SHIFT_JIS"),
            (JAPANESE, "euc_jp", "EUC-JP"),
            (korean, "euc_kr", "EUC-KR"),
        ]
        for text, codec, answer in cases:
            with self.subTest(codec=codec):
                path = self.write(codec + ".txt", text.encode(codec))
                run = zuva("-L", "auto", "--name=zuva", path)
                self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, answer + "/LF\n"))
                run = zuva("-L", "auto", "--to-utf8", path)
                self.assertEqual((run.status, run.stdout), (EXIT_RECOGNISED, text))

    def assertWeakAndLeftAlone(self, name, data):
        path = self.write(name, data)
        before = os.stat(path)
        run = zuva("-L", "auto", path)
        self.assertEqual(run.status, EXIT_RECOGNISED)
        self.assertRegex(run.stdout, r"; weak answer \(confidence 0\.[0-4]\d\d\)$")
        for args in (["--in-place", "--backup"], ["--to-utf8"]):
            with self.subTest(args=args):
                run = zuva("-L", "auto", *args, path)
                self.assertEqual((run.status, run.stdout), (EXIT_UNRECOGNISED, ""))
                self.assertRegex(run.stderr, name + r": not converted: weak answer \S+ \(confidence 0\.[0-4]\d\d, below 0.5; --force")
                self.assertLeftAsItWas(path, data, before)
        self.assertEqual(directory_listing(self.directory), [name])
        # Forced, it converts by the answer, whatever that makes of it.
        run = zuva("-L", "auto", "--in-place", "--force", path)
        self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))
        self.assertNotEqual(pathlib.Path(path).read_bytes(), data)
        os.remove(path)

    def test_the_limit_decides_what_is_weak(self):
        text = fixture_text("zh_hant.txt")
        path = self.write("big5", text.encode("big5"))
        confidence = zuva("-L", "zh", "--json", path).json()[0]["confidence"]
        self.assertLess(confidence, 1)
        weak = f"; weak answer (confidence {confidence:.3f})"
        for limit, is_weak in [("0", False), (repr(confidence), False), ("1", True)]:
            with self.subTest(limit=limit):
                report = zuva("-L", "zh", "--min-confidence=" + limit, path)
                self.assertEqual(report.stdout.endswith(weak + "\n"), is_weak, report.stdout)
                converted = zuva("-L", "zh", "--to-utf8", "--min-confidence=" + limit, path)
                self.assertEqual(converted.status, EXIT_UNRECOGNISED if is_weak else EXIT_RECOGNISED)
                self.assertEqual(converted.stdout, "" if is_weak else text)
        forced = zuva("-L", "zh", "--to-utf8", "--min-confidence=1", "--force", path)
        self.assertEqual((forced.status, forced.stdout), (EXIT_RECOGNISED, text))

    def test_json_always_carries_the_confidence(self):
        files = [self.write("russian", fixture_text("ru.txt").encode("koi8_r")), self.write("empty", b""),
                 str(self.directory / "missing")]
        for language in ("ru", "auto"):
            with self.subTest(language=language):
                records = zuva("-L", language, "--json", *files).json()
                self.assertEqual([r["file"] for r in records], files)
                self.assertGreater(records[0]["confidence"], 0.9)
                self.assertEqual([r["confidence"] for r in records[1:]], [None, None])

    def test_bad_limits_are_usage_errors(self):
        path = self.write("text", b"text\n")
        for value in ("-0.1", "1.5", "nan", "inf", "half", "", "0.5x"):
            with self.subTest(value=value):
                self.assertUsageError(zuva("--min-confidence=" + value, path), "not a number from 0 to 1")
        self.assertUsageError(zuva("--force", path), "--force needs --to-utf8 or --in-place")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in (
        "--zuva",
        "--zuva-small-limit",
        "--zuva-pause",
        "--zuva-named-pause",
        "--change-on-read",
        "--source-dir",
        "--build-dir",
        "--cmake",
    ):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    test_cli.ARGS = ARGS
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
