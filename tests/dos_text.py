# SPDX-License-Identifier: ISC
"""Prose in the languages that DOS users wrote, in the code pages they wrote it in, made here
from short word lists so that every run has the same bytes: sentences of words drawn at random
from a fixed seed, a capital after each full stop, lines filled to a length drawn from 20 to 77
bytes before the line end, and a blank line between paragraphs now and then."""

import random
import unicodedata

LINE_LENGTHS = (20, 77)

WORDS = {
    "English": "the of and to in is was that for it with as his on be at by had this not but "
               "from they which or one you were her all she there would their we him been has "
               "when who will more no if out so said what up its about into than them can only "
               "other new some could time these two may then do first any my now such like our "
               "over man me even most made after also did many before must through back years "
               "where much your way well down should because each just those people",
    "French": "le de un être et à il avoir ne je son que se qui ce dans en du elle au pour pas "
              "très où déjà été là après même élève fenêtre garçon français leçon noël naïf "
              "hôtel île côté frère mère père tête fête château forêt première dernière "
              "déçu reçu ça voilà bientôt peut-être sûr goût août théâtre écrit écouter étude "
              "général année réponse idée société intérêt entrée préféré",
    "Russian": "и в не на я быть он с что а по это она этот к но они мы как из у который то "
               "за свой что весь год от так о для ты же все тот мочь вы человек такой его "
               "сказать только или ещё бы себя один как уже до время если сам когда другой "
               "вот говорить наш мой знать стать при чтобы дело жизнь кто первый очень два "
               "день её новый рука даже во со раз где там под можно ну какой после их работа",
    "Greek": "και το να η ο της με που τα στο για την του δεν θα από είναι σε οι τον ένα στην "
             "των τη μου ότι στα αυτό μια έχει πιο αλλά όταν μας ήταν πολύ μόνο είχε μετά "
             "όπως κάτι ακόμα εδώ τώρα όλα χωρίς ποτέ πάντα σήμερα καλά μέρα νύχτα σπίτι "
             "δρόμο θάλασσα ουρανό άνθρωπος χρόνια ζωή λόγο γυναίκα παιδί πόλη χώρα νερό",
}


def capitalized(word, encoding):
    """The word with a capital, which loses its accent where the code page has no such capital,
    as on a keyboard of the day."""
    first = word[0].upper()
    try:
        first.encode(encoding)
    except UnicodeEncodeError:
        first = unicodedata.normalize("NFD", first)[0]
    return first + word[1:]


def prose(language, encoding, size, end, seed=28):
    """SIZE bytes of prose in LANGUAGE, encoded in ENCODING, each line ending in END."""
    words = WORDS[language].split()
    rng = random.Random(f"{seed} {language} {encoding} {end!r}")
    lines, line, width, total, capital = [], b"", rng.randint(*LINE_LENGTHS), 0, True
    while total < size:
        word = rng.choice(words)
        if capital:
            word = capitalized(word, encoding)
        capital = rng.random() < 0.1
        if capital:
            word += "."
        elif rng.random() < 0.08:
            word += ","
        piece = word.encode(encoding)
        if len(line) >= LINE_LENGTHS[0] and len(line) + 1 + len(piece) > width:
            lines.append(line + end)
            total += len(lines[-1])
            if capital and rng.random() < 0.2:
                lines.append(end)
                total += len(end)
            line, width = piece, rng.randint(*LINE_LENGTHS)
        else:
            line = line + b" " + piece if line else piece
    return b"".join(lines)[:size]


# The texts of the benchmark and the tests: a title, the language, its code page, the line end.
LANGUAGES = [
    ("English prose, LF", "English", "ascii", b"\n"),
    ("English prose, CR LF", "English", "ascii", b"\r\n"),
    ("French, CP437, CR LF", "French", "cp437", b"\r\n"),
    ("French, CP850, CR LF", "French", "cp850", b"\r\n"),
    ("Russian, CP866, CR LF", "Russian", "cp866", b"\r\n"),
    ("Greek, CP737, CR LF", "Greek", "cp737", b"\r\n"),
    ("Russian, UTF-8, LF", "Russian", "utf-8", b"\n"),
]


def language_texts(size):
    """(title, bytes) for each text of LANGUAGES, SIZE bytes each."""
    return [(title, prose(language, encoding, size, end))
            for title, language, encoding, end in LANGUAGES]
