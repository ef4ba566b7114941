// The --help text, kept apart from the parsing so that both read easily.
#include "tools/options.h"

namespace qx::calc {

// Must describe exactly the ten options in kOptions of options.cpp (e, f, x, t, csv, rule,
// picture, size, help, version) plus "--", so a new table entry needs its line here as well. Its
// first line repeats UsageSynopsis, and the 15 and 21 digits it names match kWindowDigits and
// kFullDigits. Its PRIMO..ULTIMO rule is the one ExpandDecades enforces: with 10..100000000 that
// gives eight rows. Its remark on negative numbers is the one LooksLikeOption enforces.
std::string HelpText() {
    // A raw string literal, so the quotes, apostrophes and backslash-free paths inside need no
    // escaping. The newline just before the closing delimiter ends the text with a line break.
    // Bare --csv is documented here, but ParseCsvForm also accepts an explicit --csv=locale, the
    // implicit value of the bare form.
    return R"(Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]
Integrale di x^ESPONENTE su [A, B] con N passi uguali, in precisione estesa a
80 bit, come il pulsante "Calcola" della finestra: la somma con le altezze agli
estremi sinistri dei passi e quella con le altezze agli estremi destri; con
--rule anche altre regole. Senza opzioni e con un solo N stampa le due righe
della finestra (INTEGRALE1, INTEGRALE2), così come sono.
Le somme agli estremi si dicono "rettangoli inscritti" solo dove lo sono
(l'altezza è il minimo di x^k su ogni passo: x^k cresce andando da A a B) e
"rettangoli circoscritti" dove l'altezza è il massimo (x^k decresce);
altrimenti (x^k non monotona, costante o con il polo in [A, B]) né l'uno né
l'altro. I numeri si scrivono come nella finestra, con il separatore decimale
della lingua del sistema.

Opzioni:
  -r, --rule=ELENCO    le regole, separate da virgole: sinistra, destra (le due
                       somme della finestra, il valore predefinito), inferiore,
                       superiore (minimo e massimo su ogni passo), medio (punti
                       medi), trapezi, parabole (Cavalieri-Simpson, N pari);
                       tutte per tutte
  -e, --exact          per ogni regola anche il suo valore esatto (e la frazione,
                       se k >= 0 e breve), l'errore del metodo (regola esatta -
                       integrale), l'errore di arrotondamento (valore calcolato -
                       regola esatta) e l'errore totale; e l'integrale esatto
  -f, --full           21 cifre significative, tante quante servono per
                       rileggere lo stesso valore esteso (invece di 15)
  -x, --hex            il valore binario esatto in esadecimale, come in C
                       (0xep-6); sempre con il punto
  -t, --table          una tabella anche con un solo N
      --csv            la tabella in CSV (RFC 4180, righe chiuse da CR LF) come
                       la legge il foglio di calcolo della lingua del sistema:
                       dove il separatore decimale è la virgola, campi separati
                       da ';' e numeri con la virgola; altrimenti ',' e '.'
      --csv=C          la tabella in CSV sempre con ',' e '.', per i programmi
  -p, --picture=FILE   un'immagine in FILE, SVG, PNG o PDF secondo l'estensione:
                       con un solo N la curva e le figure di ogni regola; con
                       più N un riquadro per n; con più N e --exact gli errori
                       di metodo, di arrotondamento e totali in funzione di n
                       su assi logaritmici
      --size=LxA       l'immagine larga L e alta A pixel (1200x800); il testo
                       cresce con l'altezza
  -h, --help           questo aiuto
  -V, --version        nome e versione
      --               fine delle opzioni: ciò che segue sono valori

Con più valori di N si ha una tabella, una riga per n, con una riga
d'intestazione: per ogni regola il suo valore e, con --exact, anche
"REGOLA metodo" e "REGOLA arrotondamento", poi "esatto". PRIMO..ULTIMO vale
PRIMO, 10 PRIMO, 100 PRIMO, ..., ULTIMO (per esempio 10..100000000). Nelle
tabelle separate da tabulazioni il separatore decimale è sempre il punto,
qualunque sia la lingua. Una riga o una regola il cui calcolo non riesce mostra
l'errore al posto del numero e il resto prosegue.
Un numero negativo è un valore, non un'opzione: quadrivex-calc -1 1 2 4.
Se [A, B] contiene il polo di x^k (k < 0) un avviso su standard error dice
che l'integrale diverge e le somme non hanno significato.

Esempi:
  quadrivex-calc 2 0 1 4
  quadrivex-calc --exact --rule=tutte 2 0 1 4
  quadrivex-calc --exact 2 0 1 10..1000000
  quadrivex-calc --csv --exact -r medio,trapezi 2 0 1 10..1000000 > errori.csv
  quadrivex-calc --exact --picture errori.svg 2 0 1 10..1000000
  quadrivex-calc --picture rettangoli.png 2 0 1 8
  quadrivex-calc --picture passi.png --size=1600x1000 2 0 1 4 8 16 32

Stato d'uscita: 0 se tutto è riuscito; 1 per un errore di calcolo (anche di
una sola riga o regola) o di scrittura; 2 per una riga di comando non valida;
130 se interrotto con Ctrl-C.
)";
}

}  // namespace qx::calc
