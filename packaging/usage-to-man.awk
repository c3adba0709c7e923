# Turns the text of `tarvi --help` into the manual page tarvi(1), so that the two cannot say
# different things. Knows the shape of that text:
#   Usage: lines             the synopsis
#   text at the margin       paragraphs; "Verbs:" and "Exit statuses:" start sections
#   "  --option ARG  text"   an option and what it does, continued further in
#   "  verb …" in Verbs      a verb's synopsis; indented lines that start with -, [ or ( go
#                            on with it, the others say what it does
#   "  N   text" in Exit     an exit status
# Run as: tarvi --help | awk -v version="$(tarvi --version)" -v date=YYYY-MM-DD -v extra=FILE \
#   -f usage-to-man.awk
# where FILE holds the sections written by hand (NAME first, then FILES and the rest).

function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.']/)
        text = "\\&" text
    return text
}

function indent(line) {
    match(line, /^ */)
    return RLENGTH
}

function trim(line) {
    sub(/^ +/, "", line)
    sub(/ +$/, "", line)
    return line
}

function bold(text) {
    return "\\fB" roff(text) "\\fR"
}

# A verb's synopsis, once all its lines are in.
function flushVerb() {
    if (verb != "") {
        print ".TP"
        print bold(verb)
    }
    verb = ""
}

# The tag of an indented entry: up to two spaces running, or the whole line.
function entry(line, parts) {
    line = trim(line)
    if (match(line, /  +/)) {
        parts["tag"] = substr(line, 1, RSTART - 1)
        parts["text"] = trim(substr(line, RSTART))
    } else {
        parts["tag"] = line
        parts["text"] = ""
    }
}

BEGIN {
    printf ".TH TARVI 1 \"%s\" \"%s\" \"User Commands\"\n", date, roff(version)
    # What a terminal without UTF-8 (the C locale) cannot show is spelled out there.
    print ".if !c\\[u2026] .char \\[u2026] ..."
    print ".if !c\\[u0451] .char \\[u0451] yo"
    print ".if !c\\[u0435] .char \\[u0435] e"
    while ((getline line < extra) > 0 && line != ".SH FILES")
        print line
    section = "synopsis"
    print ".SH SYNOPSIS"
}

{
    line = $0
    if (line ~ /^Usage: / || line ~ /^  or: /) {
        sub(/^(Usage:|  or:) +tarvi */, "", line)
        print ".B tarvi"
        print roff(line)
        print ".br"
        next
    }
    if (section == "synopsis") {
        section = "description"
        print ".SH DESCRIPTION"
    }
    if (!(line ~ /^  +[-[(]/ && verb != ""))
        flushVerb()
    if (line == "") {
        print ".PP"
        margin = 0
        next
    }
    if (line == "Verbs:") {
        section = "verbs"
        print ".SH VERBS"
        next
    }
    if (line == "Exit statuses:") {
        section = "exit"
        print ".SH \"EXIT STATUS\""
        next
    }
    n = indent(line)
    text = trim(line)
    if (n == 0) {
        if (!margin)
            print ".PP"
        print roff(text)
        margin = 1
        next
    }
    margin = 0
    if (n == 2 && section == "verbs" && text !~ /^-/) {
        verb = text
        next
    }
    if (verb != "") {
        verb = verb " " text
        next
    }
    if (n == 2) {
        entry(line, parts)
        print ".TP"
        print bold(parts["tag"])
        if (parts["text"] != "")
            print roff(parts["text"])
        next
    }
    print roff(text)
}

END {
    flushVerb()
    print ".SH FILES"
    while ((getline line < extra) > 0)
        print line
}
